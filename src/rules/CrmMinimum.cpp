#include "rules/CrmMinimum.h"

#include "rules/CrmBareme.h"
#include "rules/DateCalcul.h"
#include "rules/LireNombre.h"
#include "rules/Responsabilite.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ravelune::rules::CrmControles {

namespace {

// A licence dated on the effect date itself does not pass. A true result is what allows the
// callers to dereference both dates.
bool avantEffet(const DateOpt& permis, const DateOpt& dateEffet) {
    return permis && dateEffet && *dateEffet > *permis;
}

// The anniversary that takes one claim into account, or nothing when the claim is left out.
std::optional<Impact> impactDuSinistre(const Sinistre& sinistre, DateCivile permis,
                                       DateCivile dateEffet, int annees,
                                       std::span<const Periode> periodes, QStringView filterType,
                                       int seuilMois, bool indulgent,
                                       const FacteursBareme& facteurs) {
    const std::optional<FacteurResp> facteur = facteurDuPourcentage(sinistre.resp.pourcentage());
    if (!facteur || !sinistre.date || *sinistre.date < permis || *sinistre.date > dateEffet)
        return std::nullopt;
    const DateCivile date = *sinistre.date;

    bool couvert = false;
    DateOpt echeance;
    for (const Periode& periode : periodes) {
        if (!typeRetenu(periode, filterType) || !periodeCouvre(periode, date))
            continue;
        couvert = true;
        if (!echeanceValide(periode.echeance.jourMois()))
            continue;
        const DateOpt candidat = echeancePeriode(date, periode, dateEffet, seuilMois);
        if (candidat && (!echeance || *candidat < *echeance))
            echeance = candidat;
    }
    SourceEcheance source = SourceEcheance::Periode;
    if (!echeance && (couvert || indulgent)) {
        echeance = echeanceRepliPermis(date, permis, dateEffet, seuilMois);
        source = couvert ? SourceEcheance::Permis : SourceEcheance::PermisHorsPeriode;
    }
    if (!echeance)
        return std::nullopt;
    // The responsibility names the rise; the scale gives its size.
    const double hausse = *sinistre.resp.pourcentage() == 100.0 ? facteurs.sinistreResponsable
                                                                : facteurs.sinistrePartiel;
    return Impact{date,          *echeance, source, anneeDePermis(permis, *echeance, annees),
                  facteur->resp, hausse};
}

// Year by year from the first licence year: the claim-free table until the first claim year,
// then the claims' factors (no reduction that year) and the scale's yearly reduction after it,
// truncated each time. The first claim after enough complete claim-free years during which the
// floor was in force raises nothing, once in a driving life; it is marked on its impact. A
// coefficient reached at the end of a year is in force during the next one: the floor reached at
// the end of year 13 has held for three complete years only once year 16 is over.
double coefficientFinal(std::span<Impact> impacts, int annees, Bareme bareme) {
    const FacteursBareme& facteurs = facteursBareme(bareme);
    double c = 1.00;
    bool anneeSinistreePassee = false;
    int anneesAuPlancher = 0; // complete claim-free years in a row begun at the floor or below
    bool protectionPrise = false;
    auto impact = impacts.begin();
    // Impacts are sorted by anniversary, hence by licence year.
    for (int k = 1; k <= annees; ++k) {
        if (impact != impacts.end() && impact->annee == k) {
            if (!anneeSinistreePassee)
                c = crmSansSinistre(k - 1, bareme);
            for (; impact != impacts.end() && impact->annee == k; ++impact) {
                if (!protectionPrise && anneesAuPlancher >= kAnneesPlancherProtection) {
                    impact->sansMajoration = true;
                    protectionPrise = true;
                    continue;
                }
                c = std::min(CRM_MAX, appliqueFacteur(c, impact->facteur));
            }
            anneeSinistreePassee = true;
            anneesAuPlancher = 0;
            continue;
        }
        // c is still the coefficient in force during year k.
        anneesAuPlancher = c < kCrmPlancher + kToleranceCoef ? anneesAuPlancher + 1 : 0;
        c = anneeSinistreePassee ? appliqueFacteur(c, facteurs.anneeSansSinistre)
                                 : crmSansSinistre(k, bareme);
    }
    return c;
}

} // namespace

std::optional<GardePermis> crmGuard(QStringView declare, const DateOpt& permis,
                                    const DateOpt& dateEffet, Bareme bareme) {
    if (!avantEffet(permis, dateEffet))
        return std::nullopt;
    // A malus is never tested here.
    const std::optional<double> d = lireNombre(declare);
    if (!d || *d > 1)
        return std::nullopt;
    const int annees = completeYears(*permis, *dateEffet);
    const double minimum = crmSansSinistre(annees, bareme);
    if (!(*d < minimum - kToleranceCoef))
        return std::nullopt;
    return GardePermis{annees, minimum, *d};
}

std::optional<MinimumSinistres> crmMinimum(const DateOpt& permis, const DateOpt& dateEffet,
                                           std::span<const Periode> periodes,
                                           std::span<const Sinistre> sinistres,
                                           QStringView filterType, int seuilMois, bool indulgent,
                                           Bareme bareme) {
    if (!avantEffet(permis, dateEffet) || seuilMois <= 0)
        return std::nullopt;
    const int annees = completeYears(*permis, *dateEffet);
    if (annees == 0)
        return std::nullopt;

    std::vector<Impact> impacts;
    for (const Sinistre& sinistre : sinistres) {
        if (sinistre.retire)
            continue;
        if (std::optional<Impact> impact =
                impactDuSinistre(sinistre, *permis, *dateEffet, annees, periodes, filterType,
                                 seuilMois, indulgent, facteursBareme(bareme)))
            impacts.push_back(std::move(*impact));
    }
    if (impacts.empty())
        return std::nullopt;
    std::stable_sort(impacts.begin(), impacts.end(), [](const Impact& a, const Impact& b) {
        return std::tie(a.echeance, a.date) < std::tie(b.echeance, b.date);
    });
    const double minimum = coefficientFinal(impacts, annees, bareme);
    return MinimumSinistres{minimum, annees, std::move(impacts)};
}

std::optional<ControleSinistres>
crmSinistres(QStringView declare, const DateOpt& permis, const DateOpt& dateEffet,
             std::span<const Periode> periodes, std::span<const Sinistre> sinistres,
             QStringView filterType, int seuilMois, Bareme bareme) {
    // No upper limit: a declared malus below the minimum with claims is flagged too.
    const std::optional<double> d = lireNombre(declare);
    if (!d || !std::isfinite(*d))
        return std::nullopt;
    for (const bool indulgent : {false, true}) {
        std::optional<MinimumSinistres> minimum = crmMinimum(
            permis, dateEffet, periodes, sinistres, filterType, seuilMois, indulgent, bareme);
        if (minimum && *d < minimum->minCrm - kToleranceCoef)
            return ControleSinistres{std::move(*minimum), *d, !indulgent};
    }
    return std::nullopt;
}

std::vector<SinistreNonImpacte> sinistresNonImpactes(std::span<const Periode> periodes,
                                                     std::span<const Sinistre> sinistres,
                                                     QStringView filterType, int seuilMois) {
    std::vector<SinistreNonImpacte> trouves;
    if (seuilMois <= 0)
        return trouves;
    std::vector<const Sinistre*> retenus;
    for (const Sinistre& sinistre : sinistres) {
        if (!sinistre.retire && sinistre.date &&
            niveauDuPourcentage(sinistre.resp.pourcentage()) != NiveauResp::Nulle)
            retenus.push_back(&sinistre);
    }
    if (retenus.empty())
        return trouves;

    for (const Periode& periode : periodes) {
        if (!typeRetenu(periode, filterType) || !periode.debut || !periode.fin ||
            *periode.fin <= *periode.debut)
            continue;
        const std::vector<DateCivile> echeances =
            echeancesDansPeriode(periode.debut, periode.fin, periode.echeance.jourMois());
        if (echeances.empty())
            continue;
        const DateCivile derniere = echeances.back();
        const DateCivile limite = ajouterMois(derniere, -seuilMois);
        for (const Sinistre* sinistre : retenus) {
            const DateCivile d = *sinistre->date;
            if (*periode.debut <= d && d <= *periode.fin && limite <= d && d < derniere)
                trouves.push_back({sinistre->type, sinistre->resp.texte(), d, derniere,
                                   *periode.debut, *periode.fin, seuilMois});
        }
    }
    std::stable_sort(
        trouves.begin(), trouves.end(),
        [](const SinistreNonImpacte& a, const SinistreNonImpacte& b) { return a.date < b.date; });
    return trouves;
}

} // namespace ravelune::rules::CrmControles
