#pragma once

#include "rules/Json.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The period rows of a case (`data.periodes`) as the period table edits them: every field is a
// text; a row is known only by its position in the list.
namespace ravelune::rules::periodes {

// Rows the list always holds once repaired, and rows the table shows when collapsed.
inline constexpr int kNbLignes = 20;
inline constexpr int kNbLignesReduites = 10;

// Members of the case data owned by the table.
inline constexpr char PERIODES[] = "periodes";
inline constexpr char PERIODES_EXPANDED[] = "periodesExpanded";

// The fields of a row, in stored order.
inline constexpr char TYPE[] = "type";
inline constexpr char DEBUT[] = "debut";
inline constexpr char FIN[] = "fin";
inline constexpr char INDICATIF[] = "indicatif";
inline constexpr char ECHEANCE[] = "echeance";
inline constexpr char IMMAT[] = "immat";

inline constexpr char TYPE_AUTO[] = "auto";
inline constexpr char TYPE_MOTO[] = "moto";

// Type "auto", every other field empty.
Json ligneParDefaut();

// Repairs `data.periodes` in place and gives it back: a value that is not a list, or a list of
// fewer than kNbLignes rows, becomes exactly kNbLignes rows keeping the old rows at their
// positions; an entry that is not an object (a null left by an interrupted edit) becomes a
// default row; an absent `echeance` or `immat` becomes "". A longer list stays whole. `data`
// that is not an object becomes an empty one first.
Json& reparerPeriodes(Json& data);

// The field as text; absent or not a text reads as "".
QString champ(const Json& ligne, const char* cle);
// Writes the field; a row that is not an object becomes a default row first.
void writeChamp(Json& ligne, const char* cle, const QString& valeur);

// Blank for sorting: no start, no end and no label (an anniversary or a plate alone is blank).
bool estVidePourTri(const Json& ligne);
// Has content (shows its delete button): any of start, end, label, anniversary or plate.
bool aDuContenu(const Json& ligne);
// Only "moto" is a motorcycle row; anything else shows and counts as "auto".
bool estMoto(const Json& ligne);
// "moto" for an "auto" row and the other way round.
QString typeBascule(const Json& ligne);

// The month count a row shows and its duration text.
struct MoisLigne {
    int mois = 0;
    QString duree; // "1 an, 2 mois, 3 j"
    friend bool operator==(const MoisLigne&, const MoisLigne&) = default;
};

// Nothing unless start and end are both readable and the end is strictly after the start.
std::optional<MoisLigne> moisLigne(const Json& ligne, int reliquatJours);
// The count shown, 0 when none.
int moisAffiches(const Json& ligne, int reliquatJours);

// Plate colours, by group index.
inline constexpr std::array<const char*, 8> IMMAT_COLORS = {
    "#6366f1", "#f59e0b", "#ec4899", "#8b5cf6", "#0ea5e9", "#f97316", "#06b6d4", "#a78bfa"};

// The colour of a group index, cycling through IMMAT_COLORS (a negative index counts back).
QString getImmatColor(int index);

struct ImmatGroup {
    QString immat; // trimmed, upper-cased
    QString color;
    friend bool operator==(const ImmatGroup&, const ImmatGroup&) = default;
};

// One group per distinct plate of the rows that have both a start and an end text (the texts
// are not read), in order of first appearance.
std::vector<ImmatGroup> getImmatGroups(const Json& periodes);

} // namespace ravelune::rules::periodes
