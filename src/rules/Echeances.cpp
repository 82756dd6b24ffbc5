/*
 * Lists contract anniversaries and finds the one at which a claim is taken into account.
 * premiereEcheance walks the anniversaries of a period in date order and hands them to a callback,
 * which either collects them or stops at the one wanted. echeancePrendEnCompte holds the waiting
 * rule shared by echeancePeriode, which searches an insurance row, and echeanceRepliPermis, which
 * searches licence anniversaries instead.
 */
#include "rules/Echeances.h"

#include "rules/DateCalcul.h"

namespace ravelune::rules::CrmControles {

namespace {

// Calls `f` with each anniversary between the dates, in date order, until it returns true;
// gives that anniversary.
template <typename F>
DateOpt premiereEcheance(const DateOpt& debut, const DateOpt& fin,
                         const std::optional<JourMois>& echeance, F&& f) {
    if (!echeance || !debut || !fin)
        return std::nullopt;
    for (int annee = debut->annee - 1; annee <= fin->annee + 1; ++annee) {
        if (!dateExiste(annee, echeance->mois, echeance->jour))
            continue;
        const DateCivile date{annee, echeance->mois, echeance->jour};
        // The bounds are tested before `f`, so a callback that records something sees only
        // anniversaries inside the period.
        if (*debut <= date && date <= *fin && f(date))
            return date;
    }
    return std::nullopt;
}

} // namespace

std::vector<DateCivile> echeancesDansPeriode(const DateOpt& debut, const DateOpt& fin,
                                             const std::optional<JourMois>& echeance) {
    std::vector<DateCivile> dates;
    premiereEcheance(debut, fin, echeance, [&](DateCivile date) {
        dates.push_back(date);
        // Never accepting a date makes the walk go through the whole period.
        return false;
    });
    return dates;
}

std::vector<DateCivile> echeancesDansPeriode(const DateOpt& debut, const DateOpt& fin,
                                             QStringView echeance) {
    return echeancesDansPeriode(debut, fin, readEcheance(echeance));
}

bool echeanceValide(const std::optional<JourMois>& echeance) {
    // A leap year, so that 29/02 is a real anniversary.
    return echeance && dateExiste(2000, echeance->mois, echeance->jour);
}

bool echeanceValide(QStringView echeance) {
    return echeanceValide(readEcheance(echeance));
}

bool periodeCouvre(const Periode& periode, DateCivile date) {
    // The end must be strictly later, so a row that starts and ends on the same day does not cover
    // even that day.
    return periode.debut && periode.fin && *periode.fin > *periode.debut &&
           *periode.debut <= date && date <= *periode.fin;
}

bool echeancePrendEnCompte(DateCivile echeance, DateCivile sinistre, int seuilMois) {
    // With an anniversary on 01/09/2024 and a threshold of 2, a claim of 30/06/2024 counts, one of
    // 01/07/2024 waits, and one of 01/09/2024 counts.
    return echeance >= sinistre &&
           (echeance == sinistre || sinistre < ajouterMois(echeance, -seuilMois));
}

DateOpt echeancePeriode(DateCivile sinistre, const Periode& periode, DateCivile dateEffet,
                        int seuilMois) {
    if (!periodeCouvre(periode, sinistre))
        return std::nullopt;
    // Tells a stop caused by passing the effect date from a real match, since both end the walk
    // with a date. Later anniversaries would lie beyond the effect date too, so the walk can end
    // there.
    bool auDelaEffet = false;
    const DateOpt echeance = premiereEcheance(
        periode.debut, periode.fin, periode.echeance.jourMois(), [&](DateCivile date) {
            auDelaEffet = date > dateEffet;
            return auDelaEffet || echeancePrendEnCompte(date, sinistre, seuilMois);
        });
    return auDelaEffet ? std::nullopt : echeance;
}

DateOpt echeanceRepliPermis(DateCivile sinistre, DateCivile permis, DateCivile dateEffet,
                            int seuilMois) {
    const int annees = completeYears(permis, dateEffet);
    for (int k = 1; k <= annees; ++k) {
        // Computed from the licence date itself, not from the previous anniversary, so a clamped
        // day does not stick: 29/02/2020 gives 28/02/2021 but 29/02/2024 again.
        const DateCivile echeance = ajouterMois(permis, 12 * k);
        if (echeancePrendEnCompte(echeance, sinistre, seuilMois))
            return echeance;
    }
    return std::nullopt;
}

} // namespace ravelune::rules::CrmControles
