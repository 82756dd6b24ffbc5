/*
 * Reads and changes the comment held in a case's data, and leaves the choice of how to save it to
 * the case's save state.
 */
#include "store/CommentaireEditor.h"

#include "store/WorkspaceManager.h"

namespace ravelune::store {

QString CommentaireEditor::commentaire(const WorkspaceRecord& ws) {
    const auto member = ws.data.find(caseKeys::commentaire);
    if (member == ws.data.end() || !member->is_string())
        return {};
    return QString::fromStdString(member->get<std::string>());
}

void CommentaireEditor::setCommentaire(WorkspaceRecord& ws, const QString& text) const {
    ws.data[caseKeys::commentaire] = text.toStdString();
    // An Empty case takes the new text but is only noted as changed, not marked dirty.
    if (ws.saveState != SaveState::Empty)
        m_manager.markDirtyDebounced(&ws, CaseSection::Commentaire);
    else
        m_manager.noteChanged(&ws, CaseSection::Commentaire);
}

// Dirty and Local cases take different calls; in other states leaving does nothing.
void CommentaireEditor::leave(WorkspaceRecord& ws) const {
    if (ws.saveState == SaveState::Dirty)
        m_manager.saveNow(&ws);
    else if (ws.saveState == SaveState::Local)
        m_manager.flushPending(&ws);
}

} // namespace ravelune::store
