#pragma once

#include "rules/DateCivile.h"
#include "rules/Json.h"
#include "rules/Saisies.h"

#include <QStringView>
#include <optional>
#include <span>
#include <vector>

// Insured months inside the reference window that ends on the effect date, the stretches no
// period covers, and whether the last one is long enough to lose the bonus.
namespace ravelune::rules {

// An uncovered stretch: from the last covered day before it (or the window's first day) to the
// next covered day (or the reference date). Its length in days is fin - debut.
struct Gap {
    DateCivile debut;
    DateCivile fin;
    friend bool operator==(const Gap&, const Gap&) = default;
};

struct Couverture {
    int total = 0;  // pleins + the months the remainder rule grants for joursR
    int pleins = 0; // whole months of the merged stretches
    int joursR = 0; // remaining days of the merged stretches, summed
    std::vector<Gap> gaps;
    friend bool operator==(const Couverture&, const Couverture&) = default;
};

// Coverage of the window from `reference` moved back `moisFenetre` months (rolled over) to
// `reference`. Rows of another type than `filterType` (when given), and rows with a missing,
// unreadable or reversed date, are left out. Stretches that overlap, touch or follow day after
// day count as one; the remainder rule (`reliquatJours`) is applied once, to the summed days.
Couverture calcTotalFrise(std::span<const Periode> periodes, DateCivile reference,
                          QStringView filterType, int moisFenetre, int reliquatJours);
// Same on the stored rows; a value that is not a list covers nothing.
Couverture calcTotalFrise(const Json& periodes, DateCivile reference, QStringView filterType,
                          int moisFenetre, int reliquatJours);

// The gap that runs up to the reference date, if any.
std::optional<Gap> interruptionFinale(std::span<const Gap> gaps, DateCivile reference);

struct PerteBonus {
    double declare = 0; // the declared coefficient
    DateCivile debut;   // the final gap
    DateCivile fin;
    int mois = 0; // its length, clamped-anchor months and days
    int jours = 0;
    int seuilMois = 0;
};

// An interruption running up to the effect date that is strictly longer than `seuilMois` months
// costs a declared bonus (a coefficient below 1.00). Nothing without a reference date, with a
// threshold that is not above 0, or with a declared text that is no number.
std::optional<PerteBonus> perteBonus(QStringView declare, std::span<const Gap> gaps,
                                     const DateOpt& reference, int seuilMois);

} // namespace ravelune::rules
