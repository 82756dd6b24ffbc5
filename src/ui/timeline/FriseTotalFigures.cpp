/*
 * Turns a case's rows into the numbers and French texts of the totals panel, without any widget or
 * state. calcTotalFigures takes the coverage first, since the missing months, the remainder, the
 * bonus loss and the badges all derive from it.
 */
#include "ui/timeline/FriseTotalFigures.h"

#include "rules/DateCalcul.h"
#include "rules/DureesFrise.h"
#include "rules/FormatsFR.h"

#include <algorithm>

namespace ravelune::ui::frise {

QString reliquatText(const rules::Couverture& couverture, int reliquatJours) {
    // With a threshold of 15, 20 days left, 30 full months and a total of 31 give "20j reliquat →
    // +1"; 10 days left are only named as not counted.
    if (couverture.joursR >= reliquatJours)
        return QString::number(couverture.joursR) + QStringLiteral("j reliquat → +") +
               QString::number(couverture.total - couverture.pleins);
    if (couverture.joursR > 0)
        return QString::number(couverture.joursR) + QStringLiteral("j reliquat non comptabilisé");
    return {};
}

int countStep(int total) {
    // Rounds a twentieth up, so a climb takes at most 20 steps: 36 gives 55 / 20 = 2, hence 18
    // steps. Never below 1, or the climb would not advance.
    return std::max(1, (total + 19) / 20);
}

TotalFigures calcTotalFigures(const Json& periodes, rules::DateCivile dateEffet,
                              const QString& filterType, int totalMonths, int reliquatJours,
                              int interruptionMois) {
    TotalFigures figures;
    figures.couverture =
        rules::calcTotalFrise(periodes, dateEffet, filterType, totalMonths, reliquatJours);
    const rules::Couverture& c = figures.couverture;
    figures.manquants = std::max(0, totalMonths - c.total);
    figures.reliquat = reliquatText(c, reliquatJours);

    const std::optional<rules::Gap> finale = rules::interruptionFinale(c.gaps, dateEffet);
    // Strictly longer: with 24 months, a final gap ending exactly 24 months after its start costs
    // nothing, one day more does.
    figures.perteBonus =
        finale && rules::ajouterMois(finale->debut, interruptionMois) < finale->fin;
    const QString mois = QString::number(interruptionMois);
    if (figures.perteBonus) {
        figures.alerte =
            QStringLiteral("Interruption de plus de ") + mois +
            QStringLiteral(" mois jusqu'à la date d'effet — perte du bonus (CRM à 1,00)");
        figures.aideFinale =
            QStringLiteral("Interruption de plus de ") + mois +
            QStringLiteral(" mois courant jusqu'à la date d'effet → perte du bonus (coefficient "
                           "ramené à 1,00). Sans effet sur un malus.");
    }
    for (const rules::Gap& gap : c.gaps) {
        // perteBonus is tested first because finale may be empty; it is true only when finale
        // holds a gap.
        figures.badges.push_back(
            {rules::FormatsFR::formatDateFR(gap.debut) + QStringLiteral(" → ") +
                 rules::FormatsFR::formatDateFR(gap.fin),
             rules::formatGapDur(gap.debut, gap.fin), figures.perteBonus && gap == *finale});
    }
    return figures;
}

} // namespace ravelune::ui::frise
