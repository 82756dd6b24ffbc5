/*
 * Picks which open cases can leave the list or repeat a reference, changing none itself; the
 * answers are indices into the list passed, good only until that list changes. For an eviction,
 * leastRecent scans the list once per group, and a later group is tried only when the earlier ones
 * are empty. An Unsaved choice still has to be saved by the caller, which on failure asks again
 * with that identifier in `refused`, as evictOne does.
 */
#include "session/WorkspaceChoice.h"

#include <algorithm>
#include <functional>
#include <set>

namespace ravelune::store {
namespace {

// The least recently activated case among those accepted; the first in tab order on a tie.
int leastRecent(const WorkspaceList& workspaces,
                const std::function<bool(const WorkspaceRecord&)>& accept) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(workspaces.size()); ++i) {
        const WorkspaceRecord& ws = *workspaces[i];
        if (!accept(ws))
            continue;
        // The strict comparison keeps the earlier tab on a tie: times 500, 300, 300 give index 1.
        if (best < 0 || ws.lastActivated < workspaces[best]->lastActivated)
            best = i;
    }
    return best;
}

} // namespace

std::optional<EvictionChoice> chooseEviction(const WorkspaceList& workspaces,
                                             const QString& activeId,
                                             const std::vector<QString>& refused) {
    const auto candidate = [&](const WorkspaceRecord& ws) {
        return ws.id != activeId &&
               std::find(refused.begin(), refused.end(), ws.id) == refused.end();
    };
    const auto emptyWorkspace = [&](const WorkspaceRecord& ws) {
        return candidate(ws) && ws.saveState == SaveState::Empty;
    };
    const auto savedWorkspace = [&](const WorkspaceRecord& ws) {
        return candidate(ws) && !ws.ref.isEmpty() && ws.saveState == SaveState::Saved;
    };
    const auto unsavedWorkspace = [&](const WorkspaceRecord& ws) {
        return candidate(ws) && !ws.ref.isEmpty() && isUnsaved(&ws);
    };

    if (const int i = leastRecent(workspaces, emptyWorkspace); i >= 0)
        return EvictionChoice{i, EvictionReason::Empty};
    if (const int i = leastRecent(workspaces, savedWorkspace); i >= 0)
        return EvictionChoice{i, EvictionReason::Saved};
    if (const int i = leastRecent(workspaces, unsavedWorkspace); i >= 0)
        return EvictionChoice{i, EvictionReason::Unsaved};
    return std::nullopt;
}

std::vector<int> expiredAtRestore(const WorkspaceList& workspaces, const QString& activeId,
                                  qint64 nowMs) {
    std::vector<int> expired;
    for (int i = 0; i < static_cast<int>(workspaces.size()); ++i) {
        const WorkspaceRecord& ws = *workspaces[i];
        // A time of 0, which numberMember also gives for an unreadable one, says nothing about
        // age, so the case stays. So does one exactly WS_EXPIRY_MS old.
        if (ws.id == activeId || ws.lastActivated <= 0 || nowMs - ws.lastActivated <= WS_EXPIRY_MS)
            continue;
        // With a reference, a restored case is Empty merely because it is not loaded yet, so only
        // the absence of pending content shows that nothing is unsaved.
        const bool nothingUnsaved =
            ws.ref.isEmpty() ? ws.saveState == SaveState::Empty : !ws._pendingData.has_value();
        if (nothingUnsaved)
            expired.push_back(i);
    }
    return expired;
}

std::vector<int> laterHoldersOfReference(const WorkspaceList& workspaces) {
    std::vector<int> later;
    std::set<QString> held;
    for (int i = 0; i < static_cast<int>(workspaces.size()); ++i) {
        const QString& ref = workspaces[i]->ref;
        // insert reports false for a reference already held: A, B, A, A give 2 and 3.
        if (!ref.isEmpty() && !held.insert(ref).second)
            later.push_back(i);
    }
    return later;
}

} // namespace ravelune::store
