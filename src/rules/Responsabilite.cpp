/*
 * Turns a responsibility text into a percentage, then the percentage into a coefficient factor or
 * a level. The two conversions take the number already read, so the text is parsed only once.
 */
#include "rules/Responsabilite.h"

#include "rules/LireNombre.h"

#include <cmath>

namespace ravelune::rules::CrmControles {

std::optional<FacteurResp> facteurDuPourcentage(const std::optional<double>& r) {
    // An empty optional equals no number, so it needs no test of its own. The match is exact: 50.5
    // gives no factor.
    if (r == 50.0)
        return FacteurResp{QStringLiteral("50%"), 1.125};
    if (r == 100.0)
        return FacteurResp{QStringLiteral("100%"), 1.25};
    return std::nullopt;
}

NiveauResp niveauDuPourcentage(const std::optional<double>& r) {
    if (!r || !std::isfinite(*r) || *r <= 0)
        return NiveauResp::Nulle;
    return *r >= 100 ? NiveauResp::Totale : NiveauResp::Partielle;
}

std::optional<double> readPourcentage(QStringView resp) {
    const qsizetype signe = resp.indexOf(u'%');
    if (signe < 0)
        return lireNombre(resp);
    // "50%": only white space follows the sign, so the text needs no rebuilding.
    if (resp.mid(signe + 1).trimmed().isEmpty())
        return lireNombre(resp.left(signe));
    // Joins what surrounds the sign: "%50" reads 50.
    return lireNombre(QString(resp.left(signe) + resp.mid(signe + 1)));
}

QString texteNiveau(NiveauResp niveau) {
    switch (niveau) {
    case NiveauResp::Partielle:
        return QStringLiteral("partielle");
    case NiveauResp::Totale:
        return QStringLiteral("totale");
    case NiveauResp::Nulle:
        break;
    }
    return QStringLiteral("nulle");
}

} // namespace ravelune::rules::CrmControles
