#pragma once

#include "rules/PeriodesLignes.h"

#include <QFlags>

namespace ravelune::store {

// Members of a case's content (`WorkspaceRecord::data`). Their names are stored in contract
// records and in the list of open cases: they never change.
namespace workspaceKeys {
inline constexpr auto& periodes = rules::periodes::PERIODES;
inline constexpr auto& periodesExpanded = rules::periodes::PERIODES_EXPANDED;
inline constexpr char corrections[] = "corrections";
inline constexpr char commentaire[] = "commentaire";
inline constexpr char validationHidden[] = "validationHidden";
} // namespace workspaceKeys

// Fields whose uncommitted text is kept as a draft (WorkspaceRecord::drafts). A period cell's
// key is made by PeriodesEditor::draftKey.
namespace draftKeys {
inline constexpr char reference[] = "ref";
inline constexpr char dateEffet[] = "dateEffet";
} // namespace draftKeys

// The parts of a case an edit can change. Change notifications carry them so that a listener
// recomputes only what it shows.
enum class WorkspaceSection : unsigned {
    Reference = 1U << 0,
    DateEffet = 1U << 1,
    MotoMode = 1U << 2,
    Periodes = 1U << 3,
    Corrections = 1U << 4,
    Commentaire = 1U << 5,
};
Q_DECLARE_FLAGS(WorkspaceSections, WorkspaceSection)
Q_DECLARE_OPERATORS_FOR_FLAGS(WorkspaceSections)

// Everything at once: a case loaded, cleared or put back.
inline constexpr WorkspaceSections kWholeWorkspace =
    WorkspaceSection::Reference | WorkspaceSection::DateEffet | WorkspaceSection::MotoMode |
    WorkspaceSection::Periodes | WorkspaceSection::Corrections | WorkspaceSection::Commentaire;

} // namespace ravelune::store
