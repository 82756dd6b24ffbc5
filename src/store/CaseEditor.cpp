#include "store/CaseEditor.h"

#include "store/DateEffetSaisie.h"
#include "store/WorkspaceManager.h"

namespace ravelune::store {

void CaseEditor::commitReference(WorkspaceRecord& ws, const QString& typed) const {
    m_manager.loadByRef(&ws, typed);
}

CaseEditor::DateCommit CaseEditor::commitDateEffet(WorkspaceRecord& ws,
                                                   const QString& typed) const {
    const SaisieDateEffet saisie = lireSaisieDateEffet(typed, ws.dateEffet);
    if (saisie.enregistrer) {
        ws.dateEffet = saisie.date;
        m_manager.markDirty(&ws, CaseSection::DateEffet);
    }
    return {saisie.affiche, saisie.erreur};
}

void CaseEditor::toggleMoto(WorkspaceRecord& ws) const {
    m_manager.toggleMoto(&ws);
}

void CaseEditor::saveNow(WorkspaceRecord& ws) const {
    m_manager.saveNow(&ws);
}

} // namespace ravelune::store
