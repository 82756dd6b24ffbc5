/*
 * Scans texts from the left, one character at a time, to give the date, coefficient and number
 * readers their digits, integers and decimals. The integer reader works out its value directly and
 * also reads the exponent for the decimal reader. The decimal reader copies the matched part into
 * an ASCII buffer and leaves the conversion to std::from_chars, which ignores the locale. The
 * functions keep no state between calls.
 */
#include "rules/LectureTexte.h"

#include <QStringDecoder>
#include <charconv>
#include <string>
#include <system_error>

namespace ravelune::rules::lecture {

namespace {

// Far beyond any date piece or day count, small enough that one more digit cannot overflow.
constexpr std::int64_t kPlafondEntier = 100'000'000'000'000'000LL;

} // namespace

// Callers subtract '0' or cast to char after this test, which is right for ASCII digits alone;
// QChar::isDigit would let other scripts' digits through.
bool estChiffre(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// An empty text passes, so a caller that needs digits must check the length itself.
bool queDesChiffres(QStringView texte) {
    for (QChar c : texte) {
        if (!estChiffre(c))
            return false;
    }
    return true;
}

QString depuisUtf8(std::string_view utf8) {
    // Stateless makes a sequence cut off at the end of the text an error at once, instead of
    // holding it back for a next call.
    QStringDecoder decodeur(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                        QStringConverter::Flag::ConvertInitialBom);
    return decodeur.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString sansEspaces(QStringView texte) {
    QString resultat;
    resultat.reserve(texte.size());
    for (QChar c : texte) {
        if (!c.isSpace())
            resultat.append(c);
    }
    return resultat;
}

QString premiereVirguleEnPoint(QString texte) {
    // A second comma stays and ends the number for the readers: "1,5,2" becomes "1.5,2" and reads
    // as 1.5.
    const qsizetype i = texte.indexOf(u',');
    if (i >= 0)
        texte[i] = u'.';
    return texte;
}

std::optional<std::int64_t> entierEnTete(QStringView texte) {
    qsizetype i = 0;
    bool negatif = false;
    if (i < texte.size() && (texte[i] == u'+' || texte[i] == u'-')) {
        negatif = texte[i] == u'-';
        ++i;
    }
    const qsizetype debutChiffres = i;
    std::int64_t valeur = 0;
    for (; i < texte.size() && estChiffre(texte[i]); ++i) {
        // Below the ceiling of 10^17, one more step gives at most 10^18 - 1, which fits in 64
        // bits. So 18 significant digits are kept and later ones are skipped, while the loop still
        // runs to the end of the digits.
        if (valeur < kPlafondEntier)
            valeur = valeur * 10 + (texte[i].unicode() - u'0');
    }
    // A sign with no digit behind it is no number.
    if (i == debutChiffres)
        return std::nullopt;
    return negatif ? -valeur : valeur;
}

std::optional<double> decimalEnTete(QStringView texte) {
    std::string ascii; // the matched number, without a leading '+' (from_chars refuses it)
    qsizetype i = 0;
    if (i < texte.size() && (texte[i] == u'+' || texte[i] == u'-')) {
        if (texte[i] == u'-')
            ascii.push_back('-');
        ++i;
    }

    // Decimal magnitude, kept to tell an overflow from an underflow if the conversion fails.
    std::int64_t entiersSignificatifs = 0;
    // Zeros between the point and the first other digit: 2 for "0.005".
    std::int64_t zerosEnTeteFraction = 0;
    bool fractionSignificative = false;
    qsizetype nbChiffres = 0;
    for (; i < texte.size() && estChiffre(texte[i]); ++i, ++nbChiffres) {
        const char c = static_cast<char>(texte[i].unicode());
        ascii.push_back(c);
        if (entiersSignificatifs > 0 || c != '0')
            ++entiersSignificatifs;
    }
    if (i < texte.size() && texte[i] == u'.') {
        ascii.push_back('.');
        for (++i; i < texte.size() && estChiffre(texte[i]); ++i, ++nbChiffres) {
            const char c = static_cast<char>(texte[i].unicode());
            ascii.push_back(c);
            if (!fractionSignificative) {
                if (c == '0')
                    ++zerosEnTeteFraction;
                else
                    fractionSignificative = true;
            }
        }
    }
    // Rejects "", "-" and "." before the conversion; one digit on either side of the point is
    // enough.
    if (nbChiffres == 0)
        return std::nullopt;

    // The exponent only counts when at least one digit follows its letter and sign.
    std::int64_t exposant = 0;
    if (i < texte.size() && (texte[i] == u'e' || texte[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < texte.size() && (texte[j] == u'+' || texte[j] == u'-'))
            ++j;
        if (j < texte.size() && estChiffre(texte[j])) {
            // The view starts at the exponent's sign, which entierEnTete reads too; its saturation
            // keeps the sum with the magnitude below from overflowing.
            const auto lu = entierEnTete(texte.mid(i + 1));
            exposant = lu.value_or(0);
            ascii.push_back('e');
            for (qsizetype k = i + 1; k < texte.size(); ++k) {
                const QChar c = texte[k];
                if (k == i + 1 && (c == u'+' || c == u'-')) {
                    if (c == u'-')
                        ascii.push_back('-');
                    continue;
                }
                if (!estChiffre(c))
                    break;
                ascii.push_back(static_cast<char>(c.unicode()));
            }
        }
    }

    double valeur = 0.0;
    const std::from_chars_result lu =
        std::from_chars(ascii.data(), ascii.data() + ascii.size(), valeur);
    if (lu.ec == std::errc{})
        return valeur;
    if (lu.ec != std::errc::result_out_of_range)
        return std::nullopt;
    // The conversion reports too large and too small with the same code, so the sign of the
    // decimal magnitude decides. "1e400" gives 1 + 400, above zero, hence no number; "0.001e-400"
    // gives -2 - 400, hence zero.
    const std::int64_t magnitude =
        entiersSignificatifs > 0 ? entiersSignificatifs : -zerosEnTeteFraction;
    if (magnitude + exposant > 0)
        return std::nullopt; // too large for a double
    return ascii.front() == '-' ? -0.0 : 0.0;
}

QString deuxChiffres(std::int64_t n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace ravelune::rules::lecture
