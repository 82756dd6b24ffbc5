#pragma once

#include "rules/DateCivile.h"
#include "rules/Json.h"
#include "rules/Responsabilite.h"
#include "rules/TexteEcheance.h"

#include <QString>
#include <optional>
#include <vector>

// The period rows and claim entries of a case as the coverage and CRM rules see them, read once
// from the stored JSON. A member that is missing or of the wrong type reads as empty, so the
// rules downstream never meet a malformed value.
namespace ravelune::rules {

// A period row of `periodes`; only what the rules read.
struct Periode {
    QString type;                         // "auto" or "moto"
    DateOpt debut;                        // no date when the text is empty or unreadable
    DateOpt fin;                          // likewise
    CrmControles::TexteEcheance echeance; // as stored, "JJ/MM" once normalised
};

// A claim entry of `sinistres_saisis` or `sinistres_saisis_moto`.
struct Sinistre {
    QString type;
    DateOpt date;
    CrmControles::TexteResp resp; // "" when absent
    bool retire = false;          // a declared claim to withdraw takes part in no rule
};

// A row that is not an object reads as a row with nothing in it.
Periode readPeriode(const Json& ligne);

// Nothing when the value is not a list.
std::optional<std::vector<Periode>> readPeriodes(const Json& lignes);

// Nothing when the value is not a list; entries that are not objects (a null left by an
// interrupted edit) are dropped.
std::optional<std::vector<Sinistre>> readSinistres(const Json& entrees);

// Whether a row passes the period type filter; an empty filter lets every row through.
inline bool typeRetenu(const Periode& periode, QStringView filterType) {
    return filterType.isEmpty() || QStringView(periode.type) == filterType;
}

} // namespace ravelune::rules
