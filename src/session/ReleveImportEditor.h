#pragma once

#include "session/CorrectionsEditor.h"
#include "session/PeriodesEditor.h"
#include "session/ReleveImportPlan.h"

namespace ravelune::store {

class WorkspaceManager;
struct WorkspaceRecord;

// Takes what the broker ticked in the review of a statement into the case, through the editors
// the forms and the period table use, so that an imported value is stored and saved as a typed
// one. The state before the import stays among the kept versions.
class ReleveImportEditor final {
public:
    ReleveImportEditor(WorkspaceManager& manager, rules::DureesFrise durees);

    // Applies the ticked items of the plan, made for this case as it is now; yields how many
    // were taken. The values: each written under its key. The claims: appended to their list.
    // A period met again: its empty cells filled; a new one: into the first row without content
    // (the table grows when none is left).
    int apply(WorkspaceRecord& ws, const releveImport::Plan& plan) const;

private:
    WorkspaceManager& m_manager;
    CorrectionsEditor m_corrections;
    PeriodesEditor m_periodes;
};

} // namespace ravelune::store
