#include "rules/Responsabilite.h"

#include "rules/LireNombre.h"

#include <cmath>

namespace ravelune::rules::CrmControles {

namespace {

// The percentage read like a coefficient once its first "%" is gone.
std::optional<double> lirePourcentage(QStringView resp) {
    const qsizetype signe = resp.indexOf(u'%');
    if (signe < 0)
        return lireNombre(resp);
    return lireNombre(QString(resp.left(signe) + resp.mid(signe + 1)));
}

} // namespace

std::optional<FacteurResp> facteurResp(QStringView resp) {
    const std::optional<double> r = lirePourcentage(resp);
    if (r == 50.0)
        return FacteurResp{QStringLiteral("50%"), 1.125};
    if (r == 100.0)
        return FacteurResp{QStringLiteral("100%"), 1.25};
    return std::nullopt;
}

NiveauResp niveauResp(QStringView resp) {
    const std::optional<double> r = lirePourcentage(resp);
    if (!r || !std::isfinite(*r) || *r <= 0)
        return NiveauResp::Nulle;
    return *r >= 100 ? NiveauResp::Totale : NiveauResp::Partielle;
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

bool estEngageant(QStringView resp) {
    return niveauResp(resp) != NiveauResp::Nulle;
}

} // namespace ravelune::rules::CrmControles
