#pragma once

#include "rules/CrmBareme.h"
#include "rules/DateCivile.h"
#include "rules/Echeances.h"
#include "rules/Json.h"
#include "rules/Saisies.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <span>
#include <vector>

// The lowest coefficient the licence seniority and the claims make possible, and the claims
// that no anniversary could take into account.
namespace ravelune::rules::CrmControles {

// A declared coefficient below the minimum by more than this is flagged.
inline constexpr double kToleranceCoef = 0.001;

struct GardePermis {
    int years = 0;     // complete years of licence at the effect date
    double minCrm = 0; // the claim-free minimum after those years
    double declared = 0;
};

// A declared bonus (at most 1.00) below the claim-free minimum of the licence's complete years.
std::optional<GardePermis> crmGuard(QStringView declare, const DateOpt& permis,
                                    const DateOpt& dateEffet, Bareme bareme = Bareme::Standard);

enum class SourceEcheance {
    Periode,           // an anniversary of the period that covers the claim
    Permis,            // a period covers it but none of its anniversaries takes it
    PermisHorsPeriode, // no period covers it: the licence anniversary is a guess
};

struct Impact {
    DateCivile date;
    DateCivile echeance; // the anniversary that takes the claim into account
    SourceEcheance sourceEcheance = SourceEcheance::Periode;
    int annee = 0;      // licence year, 1 to years
    QString resp;       // "50%" or "100%"
    double facteur = 0; // the rise of the responsibility on the scale
    // The first claim after enough complete years with the floor in force: it raised nothing.
    bool sansMajoration = false;
};

struct MinimumSinistres {
    double minCrm = 0;
    int years = 0;
    std::vector<Impact> impacts; // by anniversary, then by claim date
};

// The minimum attainable coefficient with the claims at their anniversaries, on the scale of the
// vehicle's usage. Without `indulgent`, a claim no period covers is left out; with it, such a
// claim is assumed to count at the licence anniversary. Nothing with less than one complete year
// of licence, a threshold not above 0, or no claim that counts.
std::optional<MinimumSinistres>
crmMinimum(const DateOpt& permis, const DateOpt& dateEffet, std::span<const Periode> periodes,
           std::span<const Sinistre> sinistres, QStringView filterType = {},
           int seuilMois = SEUIL_ECHEANCE_MOIS, bool indulgent = false,
           Bareme bareme = Bareme::Standard);

struct ControleSinistres : MinimumSinistres {
    double declared = 0;
    bool certain = false; // false when the minimum rests on an assumed anniversary
};

// The declared coefficient (malus included) against the minimum with claims: certain when the
// periods entered prove it, uncertain when only the lenient minimum does.
std::optional<ControleSinistres>
crmSinistres(QStringView declare, const DateOpt& permis, const DateOpt& dateEffet,
             std::span<const Periode> periodes, std::span<const Sinistre> sinistres,
             QStringView filterType = {}, int seuilMois = SEUIL_ECHEANCE_MOIS,
             Bareme bareme = Bareme::Standard);

struct SinistreNonImpacte {
    QString type;
    QString resp; // as stored, "" when absent
    DateCivile date;
    DateCivile echeance; // the row's last anniversary, which came too soon after the claim
    DateCivile periodeDebut;
    DateCivile periodeFin;
    int seuilMois = 0;
};

// Engaging claims that fell within `seuilMois` months before the last anniversary of their row:
// the row ends before another anniversary could take them into account. Sorted by claim date.
std::vector<SinistreNonImpacte> sinistresNonImpactes(std::span<const Periode> periodes,
                                                     std::span<const Sinistre> sinistres,
                                                     QStringView filterType = {},
                                                     int seuilMois = SEUIL_ECHEANCE_MOIS);

} // namespace ravelune::rules::CrmControles
