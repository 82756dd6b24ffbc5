#pragma once

#include "rules/DateCivile.h"

namespace ravelune::rules {

// Extra months granted for `joursRestants` remaining days against the threshold `seuil`:
// none below the threshold, then one more for every started block of 30 days
// (threshold 15: 0-14 -> 0, 15-44 -> 1, 45-74 -> 2).
int moisReliquat(int joursRestants, int seuil);

// `date` moved by `mois` months (may be negative), the day clamped to the target month's length:
// 31/01/2023 + 1 -> 28/02/2023, 29/02/2024 + 12 -> 28/02/2025.
DateCivile ajouterMois(DateCivile date, int mois);

// `date` moved back by `mois` months, the day rolled over when it does not exist there:
// 31/03/2025 back 1 -> 03/03/2025, 29/02/2024 back 36 -> 01/03/2021. Gives the first day of every
// reference window.
DateCivile reculerMois(DateCivile date, int mois);

// Months and days between two dates, measured from a clamped anchor.
struct MoisJours {
    int mois = 0;
    int jours = 0;
    friend bool operator==(const MoisJours&, const MoisJours&) = default;
};

// 31/01/2023 -> 28/02/2023 is 1 month 0 days; 15/03/2020 -> 20/05/2022 is 26 months 5 days.
// Zeros when a date is missing or `fin` is not later than `debut`.
MoisJours ecartMoisJours(const DateOpt& debut, const DateOpt& fin);

// Complete years from `de` to `a` (>= 0); a 29 February anniversary falls on 1 March in common
// years (29/02/2020 -> 28/02/2023 is 2, -> 01/03/2023 is 3).
int completeYears(DateCivile de, DateCivile a);

// Licence year in which `date` lies, limited to 1..`derniereAnnee`. Year k runs from the
// (k-1)-th anniversary of `permis`, excluded, to the k-th, included.
int anneeDePermis(DateCivile permis, DateCivile date, int derniereAnnee);

} // namespace ravelune::rules
