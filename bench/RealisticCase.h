/*
 * Builds the JSON of one saved case from a seed, so that equal seeds give equal text. The values
 * are fixed or made from the row number, except the period rows' indicatif and the end of the
 * comment, which vary with the seed.
 */
#pragma once

#include "rules/Json.h"

#include <string>

namespace ravelune::bench {

// The saved content of a busy case, about 4 KB once written: 20 period rows, 20 form values,
// a few claims and a comment.
inline Json realisticCaseData(int seed) {
    Json data = Json::object();
    data["dateEffet"] = "2026-03-31T22:00:00.000Z";
    data["motoMode"] = false;
    Json periodes = Json::array();
    for (int i = 0; i < 20; ++i) {
        Json row = Json::object();
        row["type"] = i % 3 == 0 ? "MOTO" : "AUTO";
        // The modulos keep the month to one digit after the 0 and the year to two digits: row 9
        // runs from 01/01/2019 to 31/10/2020.
        row["debut"] = "01/0" + std::to_string(1 + i % 9) + "/20" + std::to_string(10 + i % 10);
        row["fin"] = "31/1" + std::to_string(i % 3) + "/20" + std::to_string(11 + i % 10);
        // Between 50 and 99 for a seed of 0 or more, hence two decimals: seed 45 and row 7 give
        // 0.52.
        row["indicatif"] = "0." + std::to_string(50 + (seed + i) % 50);
        row["echeance"] = "01/0" + std::to_string(1 + i % 9);
        row["immat"] = "AB-" + std::to_string(100 + i) + "-CD";
        periodes.push_back(row);
    }
    data["periodes"] = periodes;
    data["periodesExpanded"] = true;
    Json corrections = Json::object();
    for (int i = 0; i < 20; ++i)
        corrections["champ_" + std::to_string(i)] = "valeur saisie numéro " + std::to_string(i);
    Json sinistres = Json::array();
    for (int i = 0; i < 4; ++i)
        sinistres.push_back({{"type", "materiel"},
                             {"date", "1" + std::to_string(i) + "/06/2023"},
                             {"resp", i % 2 ? "50 %" : "100 %"},
                             {"retire", false}});
    corrections["sinistres_saisis"] = sinistres;
    corrections["sinistres_saisis_moto"] = Json::array();
    data["corrections"] = corrections;
    data["commentaire"] = std::string(900, 'c') + std::to_string(seed);
    data["validationHidden"] = false;
    return data;
}

} // namespace ravelune::bench
