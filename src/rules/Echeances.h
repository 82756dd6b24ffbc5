#pragma once

#include "rules/DateCivile.h"
#include "rules/Json.h"
#include "rules/Saisies.h"
#include "rules/TexteEcheance.h"

#include <QStringView>
#include <optional>
#include <vector>

// Contract anniversaries ("échéances") and the anniversary at which a claim is taken into
// account.
namespace ravelune::rules::CrmControles {

// A claim less than this many months before an anniversary waits for the next one.
inline constexpr int SEUIL_ECHEANCE_MOIS = 2;

// Every date with the anniversary's day and month between `debut` and `fin`, both included, in
// date order; years where that day does not exist in that month are skipped. Empty when the
// text is not exactly "JJ/MM" (day 1-31, month 1-12) or a date is missing.
std::vector<DateCivile> echeancesDansPeriode(const DateOpt& debut, const DateOpt& fin,
                                             QStringView echeance);
// Same from an anniversary already read.
std::vector<DateCivile> echeancesDansPeriode(const DateOpt& debut, const DateOpt& fin,
                                             const std::optional<JourMois>& echeance);

// "JJ/MM" naming a day that exists in some year (29/02 yes; 30/02 and 31/04 no).
bool echeanceValide(QStringView echeance);
bool echeanceValide(const std::optional<JourMois>& echeance);

// Both dates of the row read, its end is later than its start, and the date lies within.
bool periodeCouvre(const Periode& periode, DateCivile date);

// A claim on the anniversary counts at once; one less than, or exactly, `seuilMois` months
// before it waits for the next anniversary.
bool echeancePrendEnCompte(DateCivile echeance, DateCivile sinistre, int seuilMois);

// The first of the row's anniversaries, up to the effect date, that takes the claim into
// account. Nothing when the row does not cover the claim or has no such anniversary.
DateOpt echeancePeriode(DateCivile sinistre, const Periode& periode, DateCivile dateEffet,
                        int seuilMois = SEUIL_ECHEANCE_MOIS);

// The first licence anniversary (day clamped: a licence of 29/02 has its anniversaries on 28/02
// in common years) up to the effect date that takes the claim into account.
DateOpt echeanceRepliPermis(DateCivile sinistre, DateCivile permis, DateCivile dateEffet,
                            int seuilMois = SEUIL_ECHEANCE_MOIS);

} // namespace ravelune::rules::CrmControles
