#include "session/CommentaireEditor.h"

#include "session/WorkspaceManager.h"
#include "store/CommentaireLimit.h"

namespace ravelune::store {

QString CommentaireEditor::commentaire(const WorkspaceRecord& ws) {
    const auto member = ws.data.find(workspaceKeys::commentaire);
    if (member == ws.data.end() || !member->is_string())
        return {};
    return QString::fromStdString(member->get<std::string>());
}

void CommentaireEditor::setCommentaire(WorkspaceRecord& ws, const QString& text) const {
    ws.data[workspaceKeys::commentaire] = text.toStdString();
    // A new case whose first input is its comment keeps it like any other local content: an
    // "empty" case is closed without a question and its content is in no list.
    const bool firstInput =
        ws.saveState == SaveState::Empty && ws.ref.isEmpty() && !text.trimmed().isEmpty();
    if (ws.saveState != SaveState::Empty || firstInput)
        m_manager.markDirtyDebounced(&ws, WorkspaceSection::Commentaire);
    else
        m_manager.noteChanged(&ws, WorkspaceSection::Commentaire);
}

void CommentaireEditor::leave(WorkspaceRecord& ws) const {
    if (ws.saveState == SaveState::Dirty)
        m_manager.saveNow(&ws);
    else if (ws.saveState == SaveState::Local)
        m_manager.flushPending(&ws);
}

bool CommentaireEditor::canShorten(const WorkspaceRecord& ws) {
    return !ws.ref.isEmpty() && commentaire(ws).size() > commentaireLimit::kMax;
}

bool CommentaireEditor::shorten(WorkspaceRecord& ws) const {
    if (!canShorten(ws))
        return false;
    const QString text = commentaire(ws);
    ws.data[workspaceKeys::commentaire] =
        text.left(commentaireLimit::fittingLength(text, commentaireLimit::kMax)).toStdString();
    // The whole text stays among the versions, as the state before a restore does.
    ws._keepNext = KeepReason::Restore;
    m_manager.markDirty(&ws, WorkspaceSection::Commentaire);
    return true;
}

} // namespace ravelune::store
