#pragma once

#include "rules/Couverture.h"
#include "rules/DateCivile.h"
#include "rules/Json.h"

#include <QString>
#include <optional>
#include <vector>

// What the totals under a timeline say, from the case's rows and the rule configuration: the
// insured months of the window, the months missing, the gaps and the bonus loss after a long
// final interruption.
namespace ravelune::ui::frise {

struct Badge {
    QString dates;       // "JJ/MM/AAAA → JJ/MM/AAAA"
    QString duree;       // "2m 5j"
    bool finale = false; // the interruption that costs the bonus
    friend bool operator==(const Badge&, const Badge&) = default;
};

struct TotalFigures {
    rules::Couverture couverture;
    int manquants = 0; // months of the window not covered
    QString reliquat;  // remaining days text; empty when none
    std::vector<Badge> badges;
    bool perteBonus = false;
    QString alerte;     // the bonus-loss box; empty without one
    QString aideFinale; // hover text of the final gap's badge
};

// `filterType` empty: every row.
TotalFigures calcTotalFigures(const Json& periodes, rules::DateCivile dateEffet,
                              const QString& filterType, int totalMonths, int reliquatJours,
                              int interruptionMois);

// The remainder part of the first line.
QString reliquatText(const rules::Couverture& couverture, int reliquatJours);

// One step of the climbing count towards `total`.
int countStep(int total);

} // namespace ravelune::ui::frise
