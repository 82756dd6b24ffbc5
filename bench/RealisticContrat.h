#pragma once

#include "rules/CorrectionsCles.h"
#include "rules/Json.h"
#include "rules/PeriodesLignes.h"
#include "store/WorkspaceData.h"

#include <algorithm>
#include <string>

namespace ravelune::bench {

// Two decimals with a point, as the coefficient fields keep them: 95 -> "0.95".
inline std::string coefficientText(int centiemes) {
    const std::string decimales = std::to_string(centiemes % 100);
    return std::to_string(centiemes / 100) + '.' + (decimales.size() < 2 ? "0" : "") + decimales;
}

// The saved content of a busy case as a broker types it, about 4 KB once written: 20 yearly
// period rows running from anniversary to anniversary (a car insured without a break up to the
// effect date, a motorcycle sold some months before it), the coefficient of each year, the
// claims of both histories, other form values and a comment. The seed changes the plates and the
// comment only, so every case reads the same to the rules.
inline Json realisticContratData(int seed) {
    Json data = Json::object();
    data["dateEffet"] = "2026-03-31T22:00:00.000Z"; // 01/04/2026 in Paris
    data["motoMode"] = false;

    struct History {
        const char* type;
        const char* anniversaire; // "JJ/MM"
        int premiereAnnee;
        int annees;
        int anneeChangementVehicule;
        // The anniversary that follows a claim engaging the driver, and its factor in thousandths.
        int hausseAnnee;
        int hausseMilliemes;
        const char* plaques[2][2]; // letters before and after the digits, one pair per vehicle
    };
    const History histories[] = {
        {"auto", "01/04", 2014, 12, 2020, 2020, 1250, {{"EZ-", "-PT"}, {"GH-", "-KL"}}},
        {"moto", "15/06", 2017, 8, 2021, 0, 0, {{"FB-", "-RX"}, {"HJ-", "-MN"}}},
    };
    Json periodes = Json::array();
    for (const History& h : histories) {
        int centiemes = 100;
        for (int i = 0; i < h.annees; ++i) {
            const int annee = h.premiereAnnee + i;
            if (i > 0)
                centiemes = annee == h.hausseAnnee ? centiemes * h.hausseMilliemes / 1000
                                                   : std::max(50, centiemes * 95 / 100);
            const std::string anniversaire = h.anniversaire;
            // The day before the next anniversary.
            const std::string fin = anniversaire == "01/04" ? "31/03" : "14/06";
            const int vehicule = annee < h.anneeChangementVehicule ? 0 : 1;
            Json row = Json::object();
            row[rules::periodes::TYPE] = h.type;
            row[rules::periodes::DEBUT] = anniversaire + '/' + std::to_string(annee);
            row[rules::periodes::FIN] = fin + '/' + std::to_string(annee + 1);
            row[rules::periodes::INDICATIF] = coefficientText(centiemes);
            row[rules::periodes::ECHEANCE] = anniversaire;
            row[rules::periodes::IMMAT] =
                h.plaques[vehicule][0] +
                std::to_string(100 + (seed * 37 + vehicule * 211 + h.annees) % 900) +
                h.plaques[vehicule][1];
            periodes.push_back(row);
        }
    }
    data[store::workspaceKeys::periodes] = periodes;
    data[store::workspaceKeys::periodesExpanded] = true;

    Json corrections = Json::object();
    corrections[rules::correctionKeys::crmDeclare] = "0.68";
    corrections["crm_auto"] = "0.68";
    corrections["crm_moto"] = "0.64";
    corrections["permis_auto"] = "12/09/2011";
    corrections["permis_moto"] = "03/05/2016";
    const char* const autres[][2] = {
        {"nom", "Martin"},
        {"prenom", "Claire"},
        {rules::correctionKeys::dateNaissance, "08/02/1990"},
        {"adresse", "12 rue des Tanneurs"},
        {"code_postal", "69003"},
        {"ville", "Lyon"},
        {"telephone", "06 12 34 56 78"},
        {"email", "claire.martin@example.fr"},
        {"assureur_precedent", "Mutuelle du Rhône"},
        {"contrat_precedent", "AU-2014-558102"},
        {"date_resiliation", "31/03/2026"},
        {"motif_resiliation", "échéance"},
        {"usage", "privé et trajet travail"},
        {"stationnement", "garage fermé"},
        {"kilometrage", "12000"},
    };
    for (const auto& [cle, valeur] : autres)
        corrections[cle] = valeur;
    // Claims as the claim editor writes them; the rules read type, date, resp and retire.
    corrections[rules::correctionKeys::sinistresSaisis] = Json::array({
        {{rules::correctionKeys::sinistre::type, "Matériel"},
         {rules::correctionKeys::sinistre::date, "14/09/2019"},
         {rules::correctionKeys::sinistre::resp, "100%"},
         {rules::correctionKeys::sinistre::retire, false}},
        {{rules::correctionKeys::sinistre::type, "Bris de glace"},
         {rules::correctionKeys::sinistre::date, "03/02/2022"},
         {rules::correctionKeys::sinistre::resp, "0%"},
         {rules::correctionKeys::sinistre::retire, false}},
        {{rules::correctionKeys::sinistre::type, "Vol"},
         {rules::correctionKeys::sinistre::date, "27/10/2024"},
         {rules::correctionKeys::sinistre::resp, "0%"},
         {rules::correctionKeys::sinistre::retire, false}},
    });
    corrections[rules::correctionKeys::sinistresSaisisMoto] = Json::array({
        {{rules::correctionKeys::sinistre::type, "Matériel"},
         {rules::correctionKeys::sinistre::date, "02/08/2022"},
         {rules::correctionKeys::sinistre::resp, "0%"},
         {rules::correctionKeys::sinistre::retire, false}},
    });
    data[store::workspaceKeys::corrections] = corrections;

    std::string commentaire;
    while (commentaire.size() < 880)
        commentaire +=
            "Relevé d'information reçu, antécédents vérifiés avec l'assureur précédent. ";
    data[store::workspaceKeys::commentaire] = commentaire + "Dossier " + std::to_string(seed) + '.';
    data[store::workspaceKeys::validationHidden] = false;
    return data;
}

// A stored contract record holding that case, as the contract store writes it.
inline Json realisticContractRecord(const std::string& ref, int seed) {
    Json record = Json::object();
    record["user_id"] = "local";
    record["ref"] = ref;
    record["data"] = realisticContratData(seed);
    record["version"] = 3;
    record["updated_at"] = "2026-01-01T00:00:00.000Z";
    return record;
}

} // namespace ravelune::bench
