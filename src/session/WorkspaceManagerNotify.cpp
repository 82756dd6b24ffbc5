/*
 * Gathers what changes in the cases and holds it until flushNotifications sends it as signals. The
 * setters compare before they assign, so setting the same value again announces nothing. Cases are
 * noted by id, not by pointer, because a case can be gone when its turn to be announced comes.
 */
#include "session/WorkspaceBatch.h"

#include <algorithm>

namespace ravelune::store {
namespace {

void addOnce(std::vector<QString>& ids, const QString& id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

} // namespace

void WorkspaceManager::setState(WorkspaceRecord& ws, SaveState state) {
    if (ws.saveState == state)
        return;
    ws.saveState = state;
    addOnce(m_stateChanged, ws.id);
}

void WorkspaceManager::setNotice(WorkspaceRecord& ws, WorkspaceNotice notice) {
    if (ws.notice == notice)
        return;
    ws.notice = notice;
    addOnce(m_stateChanged, ws.id);
}

// A case has one entry here: a second note adds its sections to the first, so one workspaceChanged
// covers both.
void WorkspaceManager::noteContent(const WorkspaceRecord& ws, WorkspaceSections sections) {
    for (auto& [wsId, noted] : m_contentChanged) {
        if (wsId == ws.id) {
            noted |= sections;
            return;
        }
    }
    m_contentChanged.emplace_back(ws.id, sections);
}

void WorkspaceManager::setActive(const QString& wsId) {
    if (m_activeWsId == wsId)
        return;
    m_activeWsId = wsId;
    m_activeChanged = true;
}

void WorkspaceManager::flushNotifications() {
    // Listeners may call back into the manager: what they cause is gathered again and sent by
    // the next round of this loop.
    while (m_listChanged || m_activeChanged || !m_stateChanged.empty() ||
           !m_contentChanged.empty()) {
        // All four records are emptied before the first signal, so a listener's change cannot grow
        // a list while it is being walked.
        const bool listChanged = std::exchange(m_listChanged, false);
        const bool activeChanged = std::exchange(m_activeChanged, false);
        const std::vector<QString> stateChanged = std::exchange(m_stateChanged, {});
        const auto contentChanged = std::exchange(m_contentChanged, {});
        ++m_batchDepth;
        if (listChanged)
            Q_EMIT workspacesChanged();
        // The id is read at this moment: if a workspacesChanged listener has just switched cases,
        // the new one is sent here and again in the next round.
        if (activeChanged)
            Q_EMIT activeWsChanged(m_activeWsId);
        for (const QString& wsId : stateChanged) {
            // A listener called earlier in the round may have removed the case.
            if (indexOf(wsId) >= 0)
                Q_EMIT saveStateChanged(wsId);
        }
        for (const auto& [wsId, sections] : contentChanged) {
            if (indexOf(wsId) >= 0)
                Q_EMIT workspaceChanged(wsId, sections);
        }
        --m_batchDepth;
    }
}

} // namespace ravelune::store
