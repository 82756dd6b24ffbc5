#include "ui/workspace/WsActionRequests.h"

#include "store/WorkspaceManager.h"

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
    // Only a change not yet in the contract store deserves a question; "local" content is
    // closed without one, as the broker chose to close it.
    if (!hasInput || !store::isUnsaved(ws)) {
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
