#pragma once

#include "rules/Json.h"

#include <QCollator>
#include <QString>
#include <QStringView>

// Sorting the period rows by a column of the table. Blank rows (no start, end or label) always
// go last, whatever the direction; the rest compare by the column's key and the whole comparison
// is reversed for a descending sort.
namespace ravelune::rules::periodes {

// The sortable columns, in header order.
inline constexpr char kColType[] = "type";
inline constexpr char kColDebut[] = "debut";
inline constexpr char kColFin[] = "fin";
inline constexpr char kColMois[] = "mois";
inline constexpr char kColEcheance[] = "echeance";
inline constexpr char kColImmat[] = "immat";

inline constexpr char kSensAsc[] = "asc";
inline constexpr char kSensDesc[] = "desc";

bool estColonneTriable(QStringView colonne);

// The direction after a click on `colonne`: the same column flips "asc" to "desc" and anything
// else to "asc"; another column starts at "asc".
QString sensApresClic(QStringView colonneCourante, QStringView sensCourant, QStringView colonne);

// Unicode collation with a fixed French locale, whatever the machine's language.
QCollator collationFrancaise();

// Negative when `g` goes before `f`, positive after, 0 when they are equal for this column.
// "debut", "fin": readable dates first, earlier first. "echeance": valid "JJ/MM" first, by month
// then day. "mois": the count the row shows (0 when none), smaller first. "type", "immat": the
// texts by `collation`. An unknown column compares every row equal.
int comparerLignes(const Json& g, const Json& f, QStringView colonne, bool desc, int reliquatJours,
                   const QCollator& collation);

// Stable sort of the rows in place; rows equal for the column keep their order. A value that is
// not a list is left alone.
void sortLignes(Json& lignes, QStringView colonne, bool desc, int reliquatJours);

} // namespace ravelune::rules::periodes
