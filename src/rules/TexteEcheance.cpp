/*
 * Reads an anniversary of exactly five characters into a day and a month, without allocating.
 */
#include "rules/TexteEcheance.h"

namespace ravelune::rules::CrmControles {

namespace {

// Two ASCII digits as a number, or -1.
int deuxChiffres(QChar a, QChar b) {
    const char16_t x = a.unicode();
    const char16_t y = b.unicode();
    if (x < u'0' || x > u'9' || y < u'0' || y > u'9')
        return -1;
    return (x - u'0') * 10 + (y - u'0');
}

} // namespace

std::optional<JourMois> readEcheance(QStringView texte) {
    const QStringView t = texte.trimmed();
    // The size is tested first, which keeps the fixed indexes in range; "5/3" is refused for its
    // length.
    if (t.size() != 5 || t[2] != u'/')
        return std::nullopt;
    const int jour = deuxChiffres(t[0], t[1]);
    const int mois = deuxChiffres(t[3], t[4]);
    // The -1 of a pair that is not two digits fails the lower bound, so "1a/03" needs no separate
    // test.
    if (jour < 1 || jour > 31 || mois < 1 || mois > 12)
        return std::nullopt;
    return JourMois{jour, mois};
}

} // namespace ravelune::rules::CrmControles
