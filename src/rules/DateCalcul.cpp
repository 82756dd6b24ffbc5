/*
 * Moves dates by months and measures the months or years between them. Two treatments of a day the
 * target month lacks coexist: `ajouterMois` clamps it, `reculerMois` and the year counts roll it
 * over. The gap counts first estimate from the calendar fields, then correct the estimate against
 * a real date.
 */
#include "rules/DateCalcul.h"

#include <algorithm>
#include <cstdint>

namespace ravelune::rules {

int moisReliquat(int joursRestants, int seuil) {
    if (joursRestants < seuil)
        return 0;
    const std::int64_t auDela = std::int64_t{joursRestants} - seuil;
    return static_cast<int>(1 + auDela / 30);
}

DateCivile ajouterMois(DateCivile date, int mois) {
    // The first of the target month carries the year change; the day is then clamped.
    const DateCivile premier = dateRoulee(date.annee, std::int64_t{date.mois} + mois, 1);
    const int longueur = joursDansMois(premier.annee, premier.mois);
    return {premier.annee, premier.mois, std::min(date.jour, longueur)};
}

DateCivile reculerMois(DateCivile date, int mois) {
    return dateRoulee(date.annee, std::int64_t{date.mois} - mois, date.jour);
}

MoisJours ecartMoisJours(const DateOpt& debut, const DateOpt& fin) {
    if (!debut || !fin || *fin <= *debut)
        return {};
    std::int64_t m = (std::int64_t{fin->annee} - debut->annee) * 12 + (fin->mois - debut->mois);
    // The estimate is at most one month too high: 15/03/2020 to 10/05/2022 starts at 26, but that
    // anchor is 15/05/2022, so 25 months and 25 days remain.
    if (ajouterMois(*debut, static_cast<int>(m)) > *fin)
        --m;
    const std::int64_t jours = joursEntre(ajouterMois(*debut, static_cast<int>(m)), *fin);
    return {static_cast<int>(std::max<std::int64_t>(m, 0)),
            static_cast<int>(std::max<std::int64_t>(jours, 0))};
}

int completeYears(DateCivile de, DateCivile a) {
    std::int64_t n = std::int64_t{a.annee} - de.annee;
    if (dateRoulee(std::int64_t{de.annee} + n, de.mois, de.jour) > a)
        --n;
    return static_cast<int>(std::max<std::int64_t>(n, 0));
}

int anneeDePermis(DateCivile permis, DateCivile date, int derniereAnnee) {
    std::int64_t n = completeYears(permis, date);
    // An anniversary closes its year, so only a later date opens the next: for a licence of
    // 10/05/2020, 10/05/2022 is in year 2 and 11/05/2022 in year 3.
    if (dateRoulee(std::int64_t{permis.annee} + n, permis.mois, permis.jour) < date)
        ++n;
    n = std::min<std::int64_t>(n, derniereAnnee);
    return static_cast<int>(std::max<std::int64_t>(n, 1));
}

} // namespace ravelune::rules
