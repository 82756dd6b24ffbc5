#include "ui/workspace/WsActionRequests.h"

#include "session/WorkspaceManager.h"

namespace ravelune::ui {

using store::SaveState;
using store::WorkspaceManager;

WsActionRequests::WsActionRequests(WorkspaceManager& manager, QObject* parent)
    : QObject(parent), m_manager(manager) {}

void WsActionRequests::requestClose(const QString& wsId) {
    const store::WorkspaceRecord* ws = m_manager.getWs(wsId);
    if (!ws)
        return;
    const bool hasInput = WorkspaceManager::hasAnyInput(ws);
    // Closing the only, empty case would just open another empty one.
    if (m_manager.count() == 1 && !hasInput)
        return;
    // A change not yet in the contract store deserves a question, and so does a new case: its
    // content exists only in the list of open cases and goes with it.
    const bool loses = store::isUnsaved(ws) || ws->saveState == SaveState::Local;
    if (!hasInput || !loses) {
        m_manager.doClose(wsId);
        return;
    }
    setAction(WsAction{WsAction::Type::Close, wsId});
}

void WsActionRequests::requestClear(const QString& wsId) {
    const store::WorkspaceRecord* ws = m_manager.getWs(wsId);
    if (!ws || !WorkspaceManager::hasAnyInput(ws))
        return;
    setAction(WsAction{WsAction::Type::Clear, wsId});
}

void WsActionRequests::requestAfterFailedSave(WsAction::Type type, const QString& wsId) {
    if (m_manager.getWs(wsId))
        setAction(WsAction{type, wsId, true});
}

void WsActionRequests::dismiss() {
    setAction(std::nullopt);
}

void WsActionRequests::setAction(std::optional<WsAction> action) {
    if (m_action == action)
        return;
    m_action = std::move(action);
    Q_EMIT actionChanged();
}

} // namespace ravelune::ui
