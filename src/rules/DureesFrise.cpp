/*
 * Counts the time between two dates and writes it as text. calcMoisPleinsDetail counts whole
 * months, measures the leftover days from a rolled-over anchor and lets moisReliquat turn them
 * into extra months. durationYMD borrows days and months itself, whereas the gap texts are built
 * from a MoisJours. DureesFrise keeps the provider of the threshold, not its value.
 */
#include "rules/DureesFrise.h"

#include "rules/DateCalcul.h"
#include "rules/NumericSettings.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <utility>

namespace ravelune::rules {

MoisPleinsDetail calcMoisPleinsDetail(const DateOpt& debut, const DateOpt& fin, int reliquatJours) {
    if (!debut || !fin || *fin <= *debut)
        return {};
    std::int64_t pleins =
        (std::int64_t{fin->annee} - debut->annee) * 12 + (fin->mois - debut->mois);
    // The last month is not complete. 15/01/2024 to 14/07/2024 first counts 6, drops to 5 and
    // leaves 29 days from 15/06/2024, which a threshold of 15 turns into one more month.
    if (fin->jour < debut->jour)
        --pleins;
    // Rolled over, not clamped: a 31st start whose anchor month is shorter lands after `fin`,
    // and then no day remains.
    const DateCivile ancre = dateRoulee(debut->annee, debut->mois + pleins, debut->jour);
    // From 31/01/2023 to 01/03/2023 the anchor rolls to 03/03/2023, so the difference is -2 and
    // becomes 0.
    const std::int64_t joursR = std::max<std::int64_t>(joursEntre(ancre, *fin), 0);
    const int pleinsInt = static_cast<int>(pleins);
    const int joursRInt = static_cast<int>(joursR);
    return {pleinsInt + moisReliquat(joursRInt, reliquatJours), pleinsInt, joursRInt};
}

int calcMoisPleins(const DateOpt& debut, const DateOpt& fin, int reliquatJours) {
    return calcMoisPleinsDetail(debut, fin, reliquatJours).mois;
}

QString durationYMD(const DateOpt& debut, const DateOpt& fin) {
    QStringList parties;
    if (debut && fin && *fin > *debut) {
        std::int64_t a = std::int64_t{fin->annee} - debut->annee;
        std::int64_t m = std::int64_t{fin->mois} - debut->mois;
        std::int64_t d = std::int64_t{fin->jour} - debut->jour;
        if (d < 0) {
            --m;
            // Borrows the length of the month before the end's month; a January end passes month
            // 0, which joursDansMois reads as the previous December.
            d += joursDansMois(fin->annee, fin->mois - 1);
        }
        // Must follow the day borrow, which can itself push the months below zero: 15/03/2020 to
        // 10/03/2022 starts as 2, 0, -5 and ends as 1 year, 11 months, 23 days.
        if (m < 0) {
            --a;
            m += 12;
        }
        // A start day beyond the length of the month before the end's month leaves d negative;
        // it is then simply not shown.
        if (a == 1)
            parties << QStringLiteral("1 an");
        else if (a > 1)
            parties << QString::number(a) + QStringLiteral(" ans");
        if (m > 0)
            parties << QString::number(m) + QStringLiteral(" mois");
        if (d > 0)
            parties << QString::number(d) + QStringLiteral(" j");
    }
    if (parties.isEmpty())
        return QStringLiteral("< 1 j");
    return parties.join(QStringLiteral(", "));
}

QString formatGapDur(const DateOpt& debut, const DateOpt& fin) {
    return formatGapDur(ecartMoisJours(debut, fin));
}

QString formatGapDur(const MoisJours& duree) {
    const QString jours = QString::number(duree.jours) + u'j';
    if (duree.mois <= 0)
        return jours;
    const QString mois = QString::number(duree.mois) + u'm';
    return duree.jours > 0 ? mois + u' ' + jours : mois;
}

QString texteDureeEcart(const MoisJours& duree) {
    const QString jours = QString::number(duree.jours) + QStringLiteral(" j");
    if (duree.mois <= 0)
        return jours;
    const QString mois = QString::number(duree.mois) + QStringLiteral(" mois");
    return duree.jours > 0 ? mois + QStringLiteral(" et ") + jours : mois;
}

DureesFrise::DureesFrise(FournisseurReliquat reliquatJours)
    : m_reliquatJours(std::move(reliquatJours)) {}

int DureesFrise::reliquatJours() const {
    const NumericSetting& setting = numericSetting(Setting::FriseReliquatJours);
    // Calling an empty std::function throws, so the provider is tested first.
    return setting.orDefault(m_reliquatJours ? m_reliquatJours() : setting.defaultValue);
}

} // namespace ravelune::rules
