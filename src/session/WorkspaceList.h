#pragma once

#include "session/WorkspaceRecord.h"

#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ravelune::store {

using WorkspaceList = std::vector<std::unique_ptr<WorkspaceRecord>>;

// The compact text of the list of open cases { counter, activeId, workspaces }. A case's content
// goes in as `localData` (no reference, "local") or `pendingData` (reference, "dirty"/"error").
// Written straight to text: the list is rewritten at every change, content included.
std::string workspaceListText(qint64 counter, const QString& activeId,
                              const WorkspaceList& workspaces);

// The list text for this window when another window wrote the stored list since: this window's
// cases in its order, then the stored cases that are neither open here nor closed here (another
// window's), as they were stored; the larger counter; this window's active case.
struct MergedWorkspaceList {
    std::string text;
    qint64 counter = 0;      // the counter written: the larger of the two
    bool keptOthers = false; // another window's cases are in the text
};
MergedWorkspaceList mergedWorkspaceListText(std::string_view storedText, qint64 counter,
                                            const QString& activeId,
                                            const WorkspaceList& workspaces,
                                            const std::set<QString>& closedHere);

// The counter of a stored list text; 0 when it has none.
qint64 storedListCounter(std::string_view text);

// What a stored list gives back, before expiry and loads.
struct StoredWorkspaceList {
    qint64 counter = 0;
    QString activeId; // a restored case's identifier (the stored one, else the first)
    WorkspaceList workspaces;
};

// Reads a stored list: "local" records for entries without reference that carry `localData`,
// "empty" records otherwise (keeping `pendingData` aside). None when the text is not a list with
// at least one case. Entries that are not objects are skipped; an entry without a usable or with
// a repeated identifier gets a new one from the counter.
std::optional<StoredWorkspaceList> readWorkspaceList(std::string_view text);

} // namespace ravelune::store
