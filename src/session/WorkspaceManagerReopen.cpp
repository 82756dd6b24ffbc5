#include "session/WorkspaceBatch.h"
#include "session/WorkspaceDiagnostics.h"
#include "session/WorkspaceList.h"
#include "store/KeyValueStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

namespace ravelune::store {

std::vector<std::unique_ptr<WorkspaceRecord>> WorkspaceManager::storedOpenWorkspaces() {
    try {
        const auto text = m_kv.get(keys::workspaces);
        auto list = text ? readWorkspaceList(*text) : std::nullopt;
        if (list)
            return std::move(list->workspaces);
    } catch (const StoreError& error) {
        diagnostics::restoreFailed(error);
    }
    return {};
}

WorkspaceRecord* WorkspaceManager::reopenStored(const QString& wsId) {
    Batch batch(*this);
    if (WorkspaceRecord* open = getWs(wsId)) {
        activate(wsId);
        return open;
    }
    // Read again now rather than kept from the start: another window may have written the
    // case's content since, or closed it.
    std::unique_ptr<WorkspaceRecord> stored;
    for (auto& ws : storedOpenWorkspaces()) {
        if (ws->id == wsId)
            stored = std::move(ws);
    }
    if (!stored)
        return nullptr;
    if (WorkspaceRecord* holder = workspaceWithReference(stored->ref)) {
        // Its entry, pending content included, stays in the list as another window's.
        activate(holder->id);
        return holder;
    }
    if (count() >= MAX_WS && !evictOne())
        return nullptr;
    WorkspaceRecord* added = stored.get();
    m_workspaces.push_back(std::move(stored));
    m_listChanged = true;
    // Its entry in the stored list becomes this window's own at the write that follows.
    activate(added->id);
    if (!added->ref.isEmpty())
        loadIn(*added, added->ref);
    return added;
}

} // namespace ravelune::store
