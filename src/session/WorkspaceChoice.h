#pragma once

#include "session/WorkspaceList.h"

#include <optional>
#include <vector>

namespace ravelune::store {

// Which open case makes room when one more is opened, and why.
enum class EvictionReason {
    Empty,   // an "empty" case: nothing lost
    Saved,   // a "saved" case with a reference: nothing lost
    Unsaved, // a case with a reference, "dirty" or "error": evicted only if its save succeeds
};

struct EvictionChoice {
    int index = -1;
    EvictionReason reason = EvictionReason::Empty;
};

// The case to evict among all but the active one and those in `refused` (their save failed
// just now), each group by least recent activation (ties in tab order): empty, then saved with
// a reference, then dirty or error with a reference. None when no case can go without losing
// content: "local" and "loading" cases are never chosen.
std::optional<EvictionChoice> chooseEviction(const WorkspaceList& workspaces,
                                             const QString& activeId,
                                             const std::vector<QString>& refused = {});

// Indices of the restored cases that idled too long: not active, activated more than 72 hours
// before `nowMs`, and with nothing unsaved (a reference without pending content, or no
// reference and "empty").
std::vector<int> expiredAtRestore(const WorkspaceList& workspaces, const QString& activeId,
                                  qint64 nowMs);

// Indices of the restored cases whose reference an earlier one (in tab order) already holds:
// two windows may each have had the case open, and a reference is open in one tab only.
std::vector<int> laterHoldersOfReference(const WorkspaceList& workspaces);

} // namespace ravelune::store
