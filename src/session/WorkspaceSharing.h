#pragma once

#include "rules/Json.h"
#include "session/ContentMerge.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ravelune::store {

// A save of a case made on another workstation (or in another window), as it was told here.
struct ChangeElsewhere {
    QString user;        // empty when not known (a racing save found by this one)
    QString workstation; // empty when not known
    qint64 atMs = 0;     // when it was taken here, ms since the epoch
    int version = -1;    // the stored version it made
};

// Another save's fields clash with this case's unsaved ones: the broker chooses. Until then the
// case shows its own values and keeps them in the list of open cases; nothing is written.
struct PendingMerge {
    Json base;              // saved form both sides were edited from
    Json theirs;            // saved form of the other save
    int theirsVersion = -1; // its stored version
    std::vector<FieldConflict> conflicts;
    ChangeElsewhere by;
    // The broker's choices so far, by path; they go back into the merge of the same versions.
    std::map<QString, MergeSide> choices;
};

// What a case knows of the other saves of its reference. Never written to the list of open
// cases: after a restart the common version is unknown and a newer record is kept aside, as
// any save that finds one does without a base.
struct WorkspaceSharing {
    // The saved form last loaded or saved ({dateEffet, motoMode, content…}) and its version:
    // the common version of a three-way merge while the case is still at that version.
    std::optional<Json> base;
    int baseVersion = -1;
    // The other save whose content the case took last (shown in its header).
    std::optional<ChangeElsewhere> taken;
    // The last save of the reference another workstation announced.
    std::optional<ChangeElsewhere> told;
    std::optional<PendingMerge> merge;
    // Who else has the case open ("marie (poste-2)"), as the agency's server tells.
    QStringList openElsewhere;
    // Read back from the list of open cases with unsaved content: the version that content was
    // edited from, so that its save after a restart still merges with a newer record.
    std::optional<std::pair<int, Json>> restoredBase;
};

} // namespace ravelune::store
