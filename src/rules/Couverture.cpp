/*
 * Measures how much of a reference window the insured periods cover, and whether the last
 * interruption costs the bonus. calcTotalFrise clips the rows to the window, merges those that
 * touch or overlap, lists the gaps left and counts months on the merged stretches, so that
 * overlapping rows are not counted twice. The gap list then feeds perteBonus, which looks at the
 * gap that ends on the reference date.
 */
#include "rules/Couverture.h"

#include "rules/DateCalcul.h"
#include "rules/DureesFrise.h"
#include "rules/LireNombre.h"

#include <algorithm>

namespace ravelune::rules {

namespace {

struct Intervalle {
    DateCivile debut;
    DateCivile fin;
};

// The rows' stretches inside the window, in row order.
std::vector<Intervalle> intervallesDansFenetre(std::span<const Periode> periodes,
                                               QStringView filterType, DateCivile fenetreDebut,
                                               DateCivile reference) {
    std::vector<Intervalle> intervalles;
    for (const Periode& periode : periodes) {
        if (!typeRetenu(periode, filterType) || !periode.debut || !periode.fin ||
            *periode.fin <= *periode.debut)
            continue;
        const Intervalle clip{std::max(*periode.debut, fenetreDebut),
                              std::min(*periode.fin, reference)};
        // A row lying wholly outside the window clips to an end at or before its start and is
        // dropped, so a stretch that is kept has a positive length.
        if (clip.fin > clip.debut)
            intervalles.push_back(clip);
    }
    return intervalles;
}

// Sorted by start, then merged: a stretch that starts no later than the day after the current
// end continues it.
std::vector<Intervalle> merge(std::vector<Intervalle> intervalles) {
    std::stable_sort(intervalles.begin(), intervalles.end(),
                     [](const Intervalle& a, const Intervalle& b) { return a.debut < b.debut; });
    std::vector<Intervalle> fusion;
    for (const Intervalle& intervalle : intervalles) {
        // Thanks to the sort, only the last stretch can be continued. After an end on 10 March, a
        // start on 11 March merges and one on 12 March opens a gap. The later end is kept because
        // a row may lie inside the previous one.
        if (!fusion.empty() && intervalle.debut <= ajouterJours(fusion.back().fin, 1))
            fusion.back().fin = std::max(fusion.back().fin, intervalle.fin);
        else
            fusion.push_back(intervalle);
    }
    return fusion;
}

} // namespace

Couverture calcTotalFrise(std::span<const Periode> periodes, DateCivile reference,
                          QStringView filterType, int moisFenetre, int reliquatJours) {
    const DateCivile fenetreDebut = reculerMois(reference, moisFenetre);
    const std::vector<Intervalle> fusion =
        merge(intervallesDansFenetre(periodes, filterType, fenetreDebut, reference));
    Couverture couverture;
    // With no insured stretch the gap list stays empty although the whole window is uncovered: an
    // empty list does not by itself mean full coverage.
    if (fusion.empty())
        return couverture;

    // The merge tolerance holds between periods only: at the window's edges a single uncovered
    // day is a gap.
    if (fusion.front().debut > fenetreDebut)
        couverture.gaps.push_back({fenetreDebut, fusion.front().debut});
    for (std::size_t i = 1; i < fusion.size(); ++i)
        couverture.gaps.push_back({fusion[i - 1].fin, fusion[i].debut});
    // The only gap that can end on the reference date, since clipped stretches start before it;
    // interruptionFinale recognises it by that end.
    if (fusion.back().fin < reference)
        couverture.gaps.push_back({fusion.back().fin, reference});

    for (const Intervalle& intervalle : fusion) {
        // Leftover days are summed over the stretches and turned into months once, after the loop,
        // so the remainders of several stretches count together.
        const MoisPleinsDetail detail =
            calcMoisPleinsDetail(intervalle.debut, intervalle.fin, reliquatJours);
        couverture.pleins += detail.pleins;
        couverture.joursR += detail.joursR;
    }
    couverture.total = couverture.pleins + moisReliquat(couverture.joursR, reliquatJours);
    return couverture;
}

Couverture calcTotalFrise(const Json& periodes, DateCivile reference, QStringView filterType,
                          int moisFenetre, int reliquatJours) {
    const std::optional<std::vector<Periode>> lues = readPeriodes(periodes);
    if (!lues)
        return {};
    return calcTotalFrise(*lues, reference, filterType, moisFenetre, reliquatJours);
}

std::optional<Gap> interruptionFinale(std::span<const Gap> gaps, DateCivile reference) {
    const auto it = std::find_if(gaps.begin(), gaps.end(),
                                 [&](const Gap& gap) { return gap.fin == reference; });
    if (it == gaps.end())
        return std::nullopt;
    return *it;
}

std::optional<PerteBonus> perteBonus(QStringView declare, std::span<const Gap> gaps,
                                     const DateOpt& reference, int seuilMois) {
    // A threshold of zero or less switches the check off.
    if (!reference || seuilMois <= 0)
        return std::nullopt;
    // A coefficient of 1.00 or a malus has no bonus to lose.
    const std::optional<double> coefficient = lireNombre(declare);
    // The small margin makes a coefficient that falls just under 1 through rounding count as 1.00.
    if (!coefficient || *coefficient >= 1 - 1e-9)
        return std::nullopt;
    const std::optional<Gap> gap = interruptionFinale(gaps, *reference);
    // Exactly the threshold does not count: the interruption must be strictly longer.
    if (!gap || !(ajouterMois(gap->debut, seuilMois) < gap->fin))
        return std::nullopt;
    const MoisJours duree = ecartMoisJours(gap->debut, gap->fin);
    return PerteBonus{*coefficient, gap->debut, gap->fin, duree.mois, duree.jours, seuilMois};
}

} // namespace ravelune::rules
