#pragma once

#include "rules/Json.h"
#include "session/CorrectionsEditor.h"
#include "session/ReleveLu.h"

#include <QString>
#include <optional>
#include <vector>

namespace ravelune::store {

struct WorkspaceRecord;

namespace releveImport {

// A value the reader is at least this sure of may be taken without the broker's tick.
inline constexpr double kConfident = 0.8;
// Two periods whose starts and ends are this close (in days) are the same period met twice.
inline constexpr int kSameDays = 7;
// A statement issued more than this many months before the effect date is refused by many
// insurers.
inline constexpr int kFreshMonths = 3;

// A form value found on the statement, against what the case holds under the key it would go to.
struct Champ {
    const char* key = nullptr; // the corrections key written (`crm_declare_moto`...)
    QString label;             // the form's label ("CRM moto")
    QString found;             // as the form would store it once left
    QString current;           // what the case holds; empty when nothing
    QString sourcePath;        // "corrections.crm_declare"
    bool confident = true;
    bool same = false;     // the case holds this value already: nothing to take
    bool replaces = false; // taking it replaces what is typed (shown old → new)
    bool ticked = false;
};

// A period of the statement: added as a new row, or merged into the row that holds it already
// (only its empty cells are filled, typed ones stay).
struct Periode {
    Json row;                     // the row as the table stores it
    std::optional<int> mergeInto; // position of the row met again
    QStringList fills;            // merge: the cells it fills ("echeance", "immat"...)
    QString sourcePath;           // "periodes.0"
    bool confident = true;
    bool ticked = false;
    bool nothingNew() const { return mergeInto && fills.isEmpty(); }
};

struct Sinistre {
    const char* listKey = nullptr; // `sinistres_saisis` or `sinistres_saisis_moto`
    SinistreSaisi entry;
    QString sourcePath; // "sinistres_saisis.0"
    bool confident = true;
    bool known = false; // the list holds it already
    bool ticked = false;
};

// What the review shows of one statement and what taking it would do.
struct Plan {
    QString file;
    QString dateReleve; // "JJ/MM/AAAA" as read; empty when not read
    QString crmDate;    // the anniversary the coefficient applies from; empty when not read
    bool moto = false;  // a motorcycle statement taken into a motorcycle-mode case
    std::vector<Champ> champs;
    std::vector<Periode> periodes;
    std::vector<Sinistre> sinistres;
    // The amber note on an old statement; empty when none.
    QString note;

    bool hasAnything() const { return !champs.empty() || !periodes.empty() || !sinistres.empty(); }
    int tickedCount() const;
};

// What the review offers for the statement in this case, with the ticks it starts with: a value
// is ticked when it is confident and takes an empty place; a value replacing a typed one, a
// period or claim the case holds already, is not.
Plan planImport(const ReleveLu& releve, const WorkspaceRecord& ws);

// The statement is dated more than kFreshMonths before the effect date (both readable).
bool releveTooOld(const QString& dateReleve, const rules::DateOpt& dateEffet);

// Where `count` new periods go, in order: the rows without content and without a draft, from the
// top, then new rows after the last.
std::vector<int> placesForNewRows(const WorkspaceRecord& ws, int count);

// The text shown for a value: "0.68", or "0.50 → 0.68" when it replaces one.
QString changeText(const Champ& champ);
// "Auto · 01/03/2019 → 28/02/2022 · éch. 01/03 · AB-123-CD · MAAF".
QString periodeText(const Json& row);
// "Matériel · 12/05/2021 · 100%".
QString sinistreText(const SinistreSaisi& entry);

} // namespace releveImport
} // namespace ravelune::store
