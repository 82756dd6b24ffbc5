/*
 * Orders the period rows for a chosen table column. sortLignes moves the rows out of the JSON
 * list, sorts them with comparerLignes and moves them back. comparerLignes settles blank rows
 * first, then leaves the column's key to comparerCle and applies the direction to its result. The
 * keys are read from the stored texts at each comparison, and one collator serves the whole sort.
 */
#include "rules/PeriodesTri.h"

#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "rules/TexteEcheance.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <vector>

namespace ravelune::rules::periodes {

namespace {

// Readable values first; among readable ones the smaller first.
template <typename T> int comparerOptions(const std::optional<T>& a, const std::optional<T>& b) {
    // Uses only operator<, so two values count as equal when neither is smaller.
    if (a && b)
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
    if (a)
        return -1;
    if (b)
        return 1;
    return 0;
}

std::optional<std::pair<int, int>> moisJour(const Json& ligne) {
    const std::optional<CrmControles::JourMois> jm =
        CrmControles::readEcheance(champ(ligne, ECHEANCE));
    if (!jm)
        return std::nullopt;
    // The month goes first because pairs compare their first member first: 05/02 gives (2, 5),
    // which is before 01/03 as (3, 1).
    return std::pair{jm->mois, jm->jour};
}

// Reduces the collator's result to -1, 0 or 1, like the other keys, so it can be negated safely
// for a descending sort.
int signe(int n) {
    return (n > 0) - (n < 0);
}

int comparerCle(const Json& g, const Json& f, QStringView colonne, int reliquatJours,
                const QCollator& collation) {
    if (colonne == QLatin1String(kColDebut) || colonne == QLatin1String(kColFin)) {
        const char* cle = colonne == QLatin1String(kColDebut) ? DEBUT : FIN;
        return comparerOptions(FormatsFR::parseDateFR(champ(g, cle)),
                               FormatsFR::parseDateFR(champ(f, cle)));
    }
    if (colonne == QLatin1String(kColEcheance))
        return comparerOptions(moisJour(g), moisJour(f));
    if (colonne == QLatin1String(kColMois)) {
        // A row without a valid period counts 0 and so comes first in ascending order, unlike an
        // unreadable date, which comes last.
        const int a = moisAffiches(g, reliquatJours);
        const int b = moisAffiches(f, reliquatJours);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    if (colonne == QLatin1String(kColType) || colonne == QLatin1String(kColImmat)) {
        const char* cle = colonne == QLatin1String(kColType) ? TYPE : IMMAT;
        return signe(collation.compare(champ(g, cle), champ(f, cle)));
    }
    return 0;
}

} // namespace

bool estColonneTriable(QStringView colonne) {
    static constexpr std::array<const char*, 6> colonnes = {kColType, kColDebut,    kColFin,
                                                            kColMois, kColEcheance, kColImmat};
    return std::any_of(colonnes.begin(), colonnes.end(),
                       [&](const char* c) { return colonne == QLatin1String(c); });
}

QString sensApresClic(QStringView colonneCourante, QStringView sensCourant, QStringView colonne) {
    if (colonneCourante == colonne && sensCourant == QLatin1String(kSensAsc))
        return QString::fromLatin1(kSensDesc);
    return QString::fromLatin1(kSensAsc);
}

QCollator collationFrancaise() {
    QCollator collation{QLocale(QLocale::French, QLocale::France)};
    collation.setCaseSensitivity(Qt::CaseSensitive);
    collation.setNumericMode(false);
    return collation;
}

int comparerLignes(const Json& g, const Json& f, QStringView colonne, bool desc, int reliquatJours,
                   const QCollator& collation) {
    const bool gVide = estVidePourTri(g);
    const bool fVide = estVidePourTri(f);
    // Returns before the direction is applied, which keeps blank rows last in a descending sort.
    // Two blank rows are equal and keep their order.
    if (gVide || fVide)
        return gVide == fVide ? 0 : (gVide ? 1 : -1);
    const int resultat = comparerCle(g, f, colonne, reliquatJours, collation);
    // The negation covers missing keys as well: in a descending sort, filled rows with an
    // unreadable date come before those with a readable one.
    return desc ? -resultat : resultat;
}

void sortLignes(Json& lignes, QStringView colonne, bool desc, int reliquatJours) {
    if (!lignes.is_array())
        return;
    const QCollator collation = collationFrancaise();
    std::vector<Json> rangees;
    rangees.reserve(lignes.size());
    // Moving leaves the old elements empty, so the list must not be read again until it is
    // replaced at the end.
    for (Json& ligne : lignes)
        rangees.push_back(std::move(ligne));
    // The strict "< 0" is required: equal rows must not count as smaller, or the ordering would be
    // invalid for the sort.
    std::stable_sort(rangees.begin(), rangees.end(), [&](const Json& g, const Json& f) {
        return comparerLignes(g, f, colonne, desc, reliquatJours, collation) < 0;
    });
    Json triees = Json::array();
    for (Json& ligne : rangees)
        triees.push_back(std::move(ligne));
    lignes = std::move(triees);
}

} // namespace ravelune::rules::periodes
