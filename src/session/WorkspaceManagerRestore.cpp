#include "session/WorkspaceBatch.h"
#include "session/WorkspaceChoice.h"
#include "session/WorkspaceDiagnostics.h"
#include "session/WorkspaceList.h"
#include "store/Clock.h"
#include "store/KeyValueStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QScopedValueRollback>

namespace ravelune::store {

bool WorkspaceManager::restoreFromLS() {
    Batch batch(*this);
    try {
        const auto text = m_kv.get(keys::workspaces);
        if (!text)
            return false;
        // Every stored case is open here now (or the list is unusable): the next write replaces
        // the list as read.
        m_listStored = *text;
        auto list = readWorkspaceList(*text);
        if (!list)
            return false;

        for (const auto& [wsId, timer] : m_timers)
            m_scheduler.cancel(timer);
        m_timers.clear();
        m_counter = list->counter;
        m_workspaces = std::move(list->workspaces);
        m_listChanged = true;
        setActive(list->activeId);

        const auto expired = expiredAtRestore(m_workspaces, m_activeWsId, m_clock.nowMs());
        for (auto it = expired.rbegin(); it != expired.rend(); ++it)
            removeAt(*it);
        if (indexOf(m_activeWsId) < 0)
            setActive(m_workspaces.empty() ? QString() : m_workspaces.front()->id);
        setAsideDoubles();

        std::vector<QString> withRef;
        for (const auto& ws : m_workspaces) {
            if (!ws->ref.isEmpty())
                withRef.push_back(ws->id);
        }
        {
            // Each load would write the list again: one write once all are loaded.
            const QScopedValueRollback holding(m_holdingList, true);
            for (const QString& wsId : withRef) {
                if (WorkspaceRecord* ws = getWs(wsId))
                    loadIn(*ws, ws->ref);
            }
        }
        if (!withRef.empty())
            writeList();
        return true;
    } catch (const StoreError& error) {
        diagnostics::restoreFailed(error);
        return false;
    }
}

void WorkspaceManager::setAsideDoubles() {
    const auto doubles = laterHoldersOfReference(m_workspaces);
    for (auto it = doubles.rbegin(); it != doubles.rend(); ++it) {
        WorkspaceRecord& ws = *m_workspaces[*it];
        if (!ws._pendingData) {
            // Nothing of its own: the tab that holds the reference shows the same record.
            if (ws.id == m_activeWsId)
                setActive(workspaceWithReference(ws.ref, &ws)->id);
            removeAt(*it);
            continue;
        }
        // Unsaved work stays, in a new case whose field holds the reference: committing it asks
        // whether to carry the work into the stored case.
        ws.drafts[QString::fromLatin1(draftKeys::reference)] = std::exchange(ws.ref, QString());
        ws.data = ws._pendingData->is_object() ? std::move(*ws._pendingData) : Json::object();
        ws.data[workspaceKeys::validationHidden] = false;
        ws._pendingData.reset();
        ws._urlDate.reset();
        ws.saveState = SaveState::Local;
    }
}

} // namespace ravelune::store
