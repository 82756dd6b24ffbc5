#pragma once

#include "rules/Couverture.h"
#include "rules/DateCivile.h"
#include "rules/DureesFrise.h"
#include "rules/Json.h"
#include "rules/Vigil.h"

#include <QString>
#include <optional>

// What the history forms compute from a case: the insured months and the shortfall of each
// history inside its reference window, and the warning of each coefficient field. Nothing of it
// is stored; it is derived again at every change of the rows, the effect date, the settings or
// the form values.
namespace ravelune::rules {

// The settings the forms count with.
struct ReglesAntecedents {
    int moisAuto = 36;         // reference window of a car case
    int moisMoto = 24;         // reference window of a motorcycle-mode case, for both histories
    int interruptionMois = 24; // an interruption longer than this up to the effect date loses the
                               // bonus
};

// The two computed rows of one history; an empty text is no value (the box shows "—").
struct LignesFrise {
    QString mois;         // "34 mois"
    QString interruption; // "Aucune", "2 mois"
    friend bool operator==(const LignesFrise&, const LignesFrise&) = default;
};

// Months and shortfall of a coverage against its window; nothing without coverage or with no
// insured month.
LignesFrise lignesFrise(const std::optional<Couverture>& couverture, int moisFenetre);

// One history as its form shows it.
struct HistoireCalculee {
    LignesFrise lignes;
    std::optional<Vigil> vigil; // of its coefficient field
    friend bool operator==(const HistoireCalculee&, const HistoireCalculee&) = default;
};

struct Antecedents {
    // The car form, or the "Auto" tab of the motorcycle form.
    HistoireCalculee automobile;
    // The "Moto" tab; nothing in car mode.
    HistoireCalculee moto;
};

// Everything the form of the case's mode shows, from the stored period rows and corrections
// record (values that are not a list, or not an object, count as empty). The rows and each
// claims list are read once.
Antecedents calcAntecedents(const Json& periodes, const Json& corrections, const DateOpt& dateEffet,
                            bool motoMode, const ReglesAntecedents& regles,
                            const DureesFrise& durees);

} // namespace ravelune::rules
