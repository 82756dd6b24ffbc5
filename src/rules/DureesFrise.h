#pragma once

#include "rules/Couverture.h"
#include "rules/DateCalcul.h"
#include "rules/DateCivile.h"

#include <QString>
#include <functional>

namespace ravelune::rules {

// Insured time of one interval, counted the way insurance records count it.
struct MoisPleinsDetail {
    int mois = 0;   // whole months plus the months the remainder grants
    int pleins = 0; // whole months
    int joursR = 0; // days left after the whole months
    friend bool operator==(const MoisPleinsDetail&, const MoisPleinsDetail&) = default;
};

// Month count from `debut` to `fin` with the remainder threshold `reliquatJours`. The anchor of
// the remaining days is rolled over, so a start on the 29th-31st whose anchor month is shorter
// gives 0 remaining days, never a negative count. Zeros when a date is missing or `fin` is not
// later than `debut`.
// 15/01/2024 -> 14/07/2024: {6, 5, 29}; 01/01/2020 -> 31/12/2022: {36, 35, 30}.
MoisPleinsDetail calcMoisPleinsDetail(const DateOpt& debut, const DateOpt& fin, int reliquatJours);

// The `mois` of calcMoisPleinsDetail.
int calcMoisPleins(const DateOpt& debut, const DateOpt& fin, int reliquatJours);

// Tooltip text in calendar years, months and days: "3 ans, 2 mois, 14 j", "1 an", "29 j";
// "< 1 j" when nothing is left to show (equal, missing or reversed dates).
QString durationYMD(const DateOpt& debut, const DateOpt& fin);

// A gap is measured in calendar months and days (ecartMoisJours), as the bonus-loss threshold
// measures it, wherever it is shown: the badge under a timeline and the warning's text name the
// same length.
// Short form of the badges: "29j", "1m", "1m 15j", "35m 9j"; "0j" for a missing or reversed pair.
QString formatGapDur(const DateOpt& debut, const DateOpt& fin);
QString formatGapDur(const MoisJours& duree);
// Long form of the warnings: "35 mois et 9 j", "36 mois", "9 j".
QString texteDureeEcart(const MoisJours& duree);

// The duration service: the functions above with the remainder threshold of the current rule
// configuration, read at every call so that a changed setting applies at once.
class DureesFrise {
public:
    // Supplies the configured threshold. An empty provider, or a value outside the setting's
    // range, means the setting's default.
    using FournisseurReliquat = std::function<int()>;

    explicit DureesFrise(FournisseurReliquat reliquatJours = {});

    int reliquatJours() const;

    // Coverage of the reference window (see Couverture.h); defined in DureesFriseCouverture.cpp.
    Couverture calcTotalFrise(std::span<const Periode> periodes, DateCivile reference,
                              QStringView filterType, int moisFenetre) const;

private:
    FournisseurReliquat m_reliquatJours;
};

} // namespace ravelune::rules
