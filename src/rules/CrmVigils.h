#pragma once

#include "rules/Couverture.h"
#include "rules/CrmMinimum.h"
#include "rules/Vigil.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <span>

// The French warnings of a coefficient field. Dates are written "JJ/MM/AAAA" and coefficients
// with two decimals and a decimal comma.
namespace ravelune::rules::CrmControles {

// 0.9 -> "0,90"; "" for a value that is not finite.
QString formatCoef(double coefficient);

// Red when the declared bonus is below what the licence's complete years allow. `permisTexte`
// is the licence date as the field holds it. A scale other than the standard one is named.
std::optional<Vigil> crmGuardVigil(QStringView declare, const DateOpt& permis,
                                   const DateOpt& dateEffet, const QString& permisTexte,
                                   const QString& label = QStringLiteral("CRM déclaré"),
                                   Bareme bareme = Bareme::Standard);

// Red when the periods prove the declared coefficient too low given the claims, amber when only
// an assumed licence anniversary does. A scale other than the standard one is named.
std::optional<Vigil>
crmSinistresVigil(QStringView declare, const DateOpt& permis, const DateOpt& dateEffet,
                  std::span<const Periode> periodes, std::span<const Sinistre> sinistres,
                  QStringView filterType = {}, const QString& label = QStringLiteral("CRM déclaré"),
                  int seuilMois = SEUIL_ECHEANCE_MOIS, Bareme bareme = Bareme::Standard);

// Red when a declared bonus survives an interruption longer than `seuilMois` months up to the
// effect date.
std::optional<Vigil> perteBonusVigil(QStringView declare, std::span<const Gap> gaps,
                                     const DateOpt& dateEffet, int seuilMois,
                                     const QString& label = QStringLiteral("CRM déclaré"));

// Amber for claims that no anniversary of their period could take into account; shown even
// without a declared coefficient.
std::optional<Vigil> sinistreNonImpacteVigil(std::span<const Periode> periodes,
                                             std::span<const Sinistre> sinistres,
                                             QStringView filterType = {},
                                             int seuilMois = SEUIL_ECHEANCE_MOIS);

} // namespace ravelune::rules::CrmControles
