#pragma once

#include <QString>

// What a field of a period row stores when it is left with a typed text.
namespace ravelune::rules::periodes {

enum class Champ { Debut, Fin, Echeance, Immat, Indicatif };

// The row member the field writes ("debut", "fin", ...).
const char* cleChamp(Champ champ);

struct Saisie {
    QString valeur;      // the value to store and show
    bool erreur = false; // an unreadable date: `valeur` is the stored value, kept
    friend bool operator==(const Saisie&, const Saisie&) = default;
};

// Dates: blank stores "", a readable date its "JJ/MM/AAAA" form, anything else keeps `stocke`
// and reports the error. Anniversary: normalizeEcheance of the trimmed text. Plate: trimmed,
// upper-cased, then normalizePlaque. Label: trimmed.
Saisie valeurSaisie(Champ champ, const QString& tape, const QString& stocke);

} // namespace ravelune::rules::periodes
