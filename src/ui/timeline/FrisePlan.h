#pragma once

#include "rules/Json.h"
#include "rules/PeriodesLignes.h"
#include "rules/Saisies.h"

#include <QColor>
#include <QString>
#include <vector>

// Which timeline blocks a case shows and which strips each holds, decided from its mode and the
// plates of its rows: one block per vehicle kind in motorcycle mode, else one block with a strip
// per plate (and one for the rows without plate). The screen's section and the printed sheet
// both follow it.
namespace ravelune::store {
struct WorkspaceRecord;
}

namespace ravelune::ui::frise {

// The claims a strip carries.
enum class ListeSinistres { Aucune, Auto, Moto };

struct PlanBande {
    QString filterType;  // "auto", "moto"; empty: every row
    QString immatFilter; // a plate, kImmatDefaut; empty: every row
    QColor barColor;
    ListeSinistres sinistres = ListeSinistres::Aucune;
    QString plaque; // the plate named above the strip; empty: none
};

struct PlanBloc {
    QString titre;
    QString filterType; // of its totals
    std::vector<PlanBande> bandes;
    // The plate legend of a block with plate strips: the plates, then "Autres".
    std::vector<rules::periodes::ImmatGroup> legende;
};

// `groupes`: the plate groups of the rows (car mode); `autres`: some dated rows have no plate.
std::vector<PlanBloc> planFrise(bool moto, int mois,
                                const std::vector<rules::periodes::ImmatGroup>& groupes,
                                bool autres);

// Whether some row with both dates has no plate.
bool lignesSansPlaque(const Json& lignes);

// A member of a case's data; null when absent or when `objet` is not an object.
const Json& memberOf(const Json& objet, const char* cle);
// A claim list of the corrections record; absent or not a list: no claims.
std::vector<rules::Sinistre> workspaceSinistres(const store::WorkspaceRecord& ws,
                                                const char* liste);

} // namespace ravelune::ui::frise
