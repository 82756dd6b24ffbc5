#pragma once

#include "rules/DateCivile.h"
#include "rules/Json.h"
#include "session/WorkspaceSharing.h"
#include "store/VersionKeeping.h"

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>

namespace ravelune::store {

// Open cases at most; opening one more evicts one.
inline constexpr int MAX_WS = 10;
// A case idle for longer than this is dropped at start-up, unless it holds unsaved content.
inline constexpr qint64 WS_EXPIRY_MS = 259'200'000; // 72 hours
// Delay of a debounced change (text typed key by key: the comment). It covers every write of
// the change — the contract save and the list of open cases — so typing costs one write per
// delay; it runs from the first change not yet written (later keys do not push it back), and
// the change is durable once it ends or its field is left. Every other change is durable when
// markDirty returns.
inline constexpr int kSaveDebounceMs = 800;
// Delay before a new attempt after a failed save.
inline constexpr int kSaveRetryMs = 5000;

// Where a case's content stands against the stores.
enum class SaveState {
    Empty,   // nothing to keep: new, cleared, or its reference failed to load
    Local,   // no reference, has content: lives only in the list of open cases
    Loading, // its reference is being read from the contract store
    Saved,   // the content in memory is in the contract store
    Dirty,   // changed since the last save; a save is due
    Error,   // the last save failed; a new attempt is scheduled
};

// "empty", "local", "loading", "saved", "dirty", "error".
QString saveStateName(SaveState state);

// What the save status tells besides the state. Kept until the case loads a reference again, is
// cleared or a kept version is restored.
enum class WorkspaceNotice {
    None,
    OtherVersionKept,  // a save replaced a newer record from another window; that one is kept
    ReplacedElsewhere, // another window saved over this window's record; this one is kept
    Unreadable,        // the stored record could not be read; what is typed is kept
    ChoiceWaiting,     // another workstation changed the same fields: the broker chooses
};

// One open case. The manager owns it for as long as it is open; the editors (WorkspaceEditor,
// PeriodesEditor, CommentaireEditor) edit it in place and then tell the manager with markDirty.
struct WorkspaceRecord {
    QString id; // "ws_" + counter at creation; unique among open cases
    QString label = QStringLiteral("Nouveau"); // tab text while there is no reference
    QString ref;                               // trimmed, upper-cased; empty when none
    rules::DateOpt dateEffet;                  // effect date (a day of the local calendar)
    bool motoMode = false;
    bool modeAN = false; // reserved; carried unchanged
    SaveState saveState = SaveState::Empty;
    WorkspaceNotice notice = WorkspaceNotice::None;
    // Case content: periodes, periodesExpanded, corrections, commentaire, validationHidden...
    // Always an object; a member is absent until its editor creates it.
    Json data = Json::object();
    qint64 lastActivated = 0; // ms since the epoch; 0 when never activated
    // Text typed in a field that commits on leaving and not committed yet, by field (draftKeys).
    // It goes into the list of open cases with the case, so a kill does not take it away; the
    // field shows it again until it is committed.
    std::map<QString, QString> drafts;

    // Never written to the list of open cases.
    std::optional<int> _version;      // contract-store version last read or written
    std::optional<Json> _pendingData; // unsaved content restored, waiting for the load
    bool _loadFailed = false;         // its record could not be read: the next save reads again
    // Why the next save keeps the record it replaces: the case was opened or come back to, so
    // the stored record is the state it was left in.
    KeepReason _keepNext = KeepReason::Return;
    int _failedSaves = 0;    // saves failed in a row since the last that succeeded
    rules::DateOpt _urlDate; // effect date the restored case had before its load
    QString _sortCol;        // period-table sort column; empty when none
    QString _sortDir;        // period-table sort direction; empty when none
    QString _antecTab;       // "auto" or "moto" history tab; empty when none
    // A reference this case was not given, though its field holds it, because another tab
    // holds it (or the broker opened its stored case there): while that tab holds it, leaving
    // the field again with it untouched does not take the broker there again.
    QString _declinedReference;
    // The common version and the other workstations' saves of the reference.
    WorkspaceSharing _sharing;
};

// What the contract store keeps of a case: {dateEffet, motoMode, then every member of data}.
Json savedFormOf(const WorkspaceRecord& ws);

// True when the case has a reference, an effect date, a comment that is not blank, or a period
// row with a start, an end or an indicative text. Form values do not count. False for no case.
bool hasAnyInput(const WorkspaceRecord* ws);

// The case's draft of the field (WorkspaceRecord::drafts), or nothing.
std::optional<QString> draftOf(const WorkspaceRecord& ws, const QString& field);

// True when the case holds something the broker typed that loading a stored record in its place
// would throw away: an effect date, a comment, a period row with any cell, a form value. Empty
// rows and flags do not count. False for no case.
bool hasTypedWork(const WorkspaceRecord* ws);

// True when closing the case loses nothing: "empty", or "saved" with a reference.
bool isSafeToClose(const WorkspaceRecord* ws);

// True when the case holds changes the contract store does not have yet: "dirty" or "error".
// False for no case.
bool isUnsaved(const WorkspaceRecord* ws);

// False for a case whose record could not be read and in which nothing was typed since: its
// empty content stands for nothing and must never replace the record.
bool holdsTypedContent(const WorkspaceRecord& ws);

} // namespace ravelune::store
