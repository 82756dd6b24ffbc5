#include "rules/FormatsFR.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace ravelune::rules::FormatsFR {

QString deuxDecimales(double valeur) {
    if (!std::isfinite(valeur))
        return QString();
    char tampon[400]; // the largest double has 309 integer digits
    char* fin = tampon + sizeof tampon;
    // A double lies exactly half-way between two hundredths only when 8 × value is an odd
    // integer: its fraction is then one of .125, .375, .625 or .875 exactly. The fixed-point
    // writer breaks such ties to even; brokers expect them away from zero, so they are written
    // from the integer part and the fraction rounded up, which stays exact at any magnitude
    // (a step to the next double would move the value by more than a hundredth above 2^46).
    const double huitiemes = valeur * 8;
    std::to_chars_result ecrit{};
    if (std::isfinite(huitiemes) && huitiemes == std::trunc(huitiemes) &&
        std::fmod(huitiemes, 2.0) != 0.0) {
        const double entier = std::trunc(valeur); // exact: |valeur| < 2^50 here
        const int huitieme = static_cast<int>(std::fabs(valeur - entier) * 8); // 1, 3, 5 or 7
        static constexpr const char* kFractions[8] = {"", "13", "", "38", "", "63", "", "88"};
        char* debut = tampon;
        if (valeur < 0)
            *debut++ = '-';
        ecrit = std::to_chars(debut, fin, std::fabs(entier), std::chars_format::fixed, 0);
        if (ecrit.ec == std::errc{} && fin - ecrit.ptr >= 3) {
            *ecrit.ptr++ = '.';
            *ecrit.ptr++ = kFractions[huitieme][0];
            *ecrit.ptr++ = kFractions[huitieme][1];
        }
    } else {
        ecrit = std::to_chars(tampon, fin, valeur, std::chars_format::fixed, 2);
    }
    if (ecrit.ec != std::errc{})
        return QString();
    QString texte = QString::fromLatin1(tampon, ecrit.ptr - tampon);
    // A value that rounds to nothing carries no sign.
    if (texte == QLatin1String("-0.00"))
        texte = QStringLiteral("0.00");
    return texte;
}

} // namespace ravelune::rules::FormatsFR
