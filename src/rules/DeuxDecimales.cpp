#include "rules/FormatsFR.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace ravelune::rules::FormatsFR {

QString deuxDecimales(double valeur) {
    if (!std::isfinite(valeur))
        return QString();
    // A double lies exactly half-way between two hundredths only when 8 × value is an odd
    // integer (0.125, 0.375...). The fixed-point writer breaks such ties to even; stepping to the
    // next double away from zero makes them round away from zero, as brokers expect. Every other
    // value is already written from its exact binary expansion.
    const double huitiemes = valeur * 8;
    if (std::isfinite(huitiemes) && huitiemes == std::trunc(huitiemes) &&
        std::fmod(huitiemes, 2.0) != 0.0) {
        valeur = std::nextafter(valeur, valeur > 0 ? std::numeric_limits<double>::infinity()
                                                   : -std::numeric_limits<double>::infinity());
    }
    char tampon[400]; // the largest double has 309 integer digits
    const std::to_chars_result ecrit =
        std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::fixed, 2);
    if (ecrit.ec != std::errc{})
        return QString();
    QString texte = QString::fromLatin1(tampon, ecrit.ptr - tampon);
    // A value that rounds to nothing carries no sign.
    if (texte == QLatin1String("-0.00"))
        texte = QStringLiteral("0.00");
    return texte;
}

} // namespace ravelune::rules::FormatsFR
