/*
 * Keeps the cases a failed start left unopened and hands them back to the manager on request.
 * capture() copies each id and tab text out of the stored records, and reopen() passes an id to
 * the manager, then removes its entry through drop(). Listeners read entries() and isShown() again
 * at each changed().
 */
#include "app/StartRecovery.h"

#include "session/WorkspaceManager.h"
#include "ui/workspace/WorkspaceTabs.h"

#include <algorithm>

namespace ravelune::app {

StartRecovery::StartRecovery(store::WorkspaceManager& manager, QObject* parent)
    : QObject(parent), m_manager(manager) {}

void StartRecovery::capture() {
    m_entries.clear();
    for (const auto& ws : m_manager.storedOpenWorkspaces()) {
        // A new case left empty has nothing to bring back.
        if (ws->ref.isEmpty() && ws->saveState != store::SaveState::Local)
            continue;
        m_entries.push_back({ws->id, ui::workspaceTabText(*ws)});
    }
    // Set even when no entry was kept: the failed start is still told, with an empty list.
    m_shown = true;
    Q_EMIT changed();
}

bool StartRecovery::reopen(const QString& wsId) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&wsId](const Entry& entry) { return entry.wsId == wsId; });
    if (it == m_entries.end())
        return false;
    if (m_beforeReopen)
        m_beforeReopen();
    // A refusal keeps the entry only while the stored list still holds the case, so that it can be
    // tried again.
    if (!m_manager.reopenStored(wsId)) {
        const auto stored = m_manager.storedOpenWorkspaces();
        const bool stillThere = std::any_of(stored.begin(), stored.end(),
                                            [&wsId](const auto& ws) { return ws->id == wsId; });
        if (stillThere)
            return false;
    }
    drop(wsId);
    return true;
}

void StartRecovery::reopenAll() {
    // Ids are copied first: reopen() erases from m_entries, which would invalidate a loop over it.
    std::vector<QString> ids;
    for (const Entry& entry : m_entries)
        ids.push_back(entry.wsId);
    for (const QString& wsId : ids)
        reopen(wsId);
}

void StartRecovery::dismiss() {
    if (!std::exchange(m_shown, false))
        return;
    Q_EMIT changed();
}

void StartRecovery::drop(const QString& wsId) {
    std::erase_if(m_entries, [&wsId](const Entry& entry) { return entry.wsId == wsId; });
    // Every case back: nothing is left to tell.
    if (m_entries.empty())
        m_shown = false;
    Q_EMIT changed();
}

} // namespace ravelune::app
