#pragma once

#include "session/WorkspaceRecord.h"
#include "store/TimerScheduler.h"
#include "store/WorkspaceData.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ravelune::store {

class Clock;
class ContratStore;
class KeyValueStore;
class LocalStores;

// Counts yielded by smartClean.
struct SmartCleanResult {
    int closedSafe = 0;       // cases closed
    int remainingUnsaved = 0; // cases other than the active one still not safe to close
    int localRemaining = 0;   // how many of those are "local" (their content would be lost)
};

// What stands in the way of giving a case the reference typed in it.
enum class ReferenceConflict {
    None,          // the reference can be committed: loaded, created or (blank) reset
    OpenElsewhere, // another open case holds it: a reference is open in one tab only
    StoredRecord,  // a stored case holds it, and loading it would throw away what is typed here
};

struct ReferenceCheck {
    ReferenceConflict conflict = ReferenceConflict::None;
    QString reference; // the text as a reference (trimmed, upper-cased)
    QString holderId;  // OpenElsewhere: the case that holds it
};

// The single owner of the open cases: their order, the active one, their save states, the list
// of open cases in the store, the saves into the contract store with retries, the restore at
// start-up, eviction, closing and clearing.
//
// Records are owned here; a pointer to one stays valid until its case is closed, cleared away by
// eviction or the manager is destroyed (workspacesChanged tells). Operations given a pointer that
// is not an open case do nothing. Every store failure is caught: it becomes a save state and a
// console line, never an exception. The store is synchronous, so every operation has finished
// (its saves included) when it returns; only delayed saves and retries run later, from timers.
//
// Signals are sent once the operation that caused them has finished, so a listener always sees a
// consistent list and may call back into the manager.
class WorkspaceManager final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceManager)

public:
    static constexpr int MAX_WS = store::MAX_WS;

    // Over the program's stores and clock, with real timers.
    explicit WorkspaceManager(LocalStores& stores, QObject* parent = nullptr);
    // With given timers (tests drive them by hand together with the stores' clock).
    WorkspaceManager(LocalStores& stores, TimerScheduler& timers, QObject* parent = nullptr);
    ~WorkspaceManager() override;

    // --- Reading ---------------------------------------------------------------------------
    // The open cases in tab order.
    std::vector<WorkspaceRecord*> workspaces() const;
    int count() const { return static_cast<int>(m_workspaces.size()); }
    // Identifier of the active case; empty when none.
    const QString& activeWsId() const { return m_activeWsId; }
    // The active case, or null.
    WorkspaceRecord* activeWs() const;
    // The open case with this identifier, or null.
    WorkspaceRecord* getWs(const QString& wsId) const;
    static bool hasAnyInput(const WorkspaceRecord* ws) { return store::hasAnyInput(ws); }
    static bool isSafeToClose(const WorkspaceRecord* ws) { return store::isSafeToClose(ws); }
    // Whether a timer (delayed save or retry) is pending for the case.
    bool hasPendingTimer(const QString& wsId) const { return m_timers.count(wsId) > 0; }

    // --- List of open cases ----------------------------------------------------------------
    // Writes the list of open cases; a store failure is logged and the write tried again after
    // kSaveRetryMs (until one succeeds) so that local content reaches the store once it
    // accepts. Called by the shell when the window is hidden; the manager's own operations
    // write the list only when its text changed. Another window sharing the store keeps its
    // open cases in the list: what it wrote meanwhile is merged in, never overwritten.
    void persist();
    // Start-up: puts back the stored list (dropping idle cases) and loads every case with a
    // reference. False when there was no usable list (the caller then opens a new case).
    bool restoreFromLS();
    // After a start that failed before its first frame nothing is restored: these are the
    // cases of the stored list as a restore would bring them back (content included), none of
    // them opened; the list stays as stored. Empty when there is none or it cannot be read.
    std::vector<std::unique_ptr<WorkspaceRecord>> storedOpenWorkspaces();
    // Opens the stored list's case of this identifier as the restore would have (its local or
    // pending content kept, its reference loaded) and activates it; a case already open here,
    // or holding its reference, is activated instead. Null when the list no longer holds it or
    // no case can be opened (as wsAdd).
    WorkspaceRecord* reopenStored(const QString& wsId);

    // --- Opening and activation --------------------------------------------------------------
    // Makes the case active (records the time) and writes the list.
    void activate(QString wsId);
    // Opens a new empty "Nouveau" case at the end and activates it; yields it. With MAX_WS
    // cases open, one other than the active one is evicted first, and only one that loses
    // nothing: the least recently activated "empty" case, else "saved" one, else "dirty" or
    // "error" one whose save succeeds now. When none can go (every other case is "local",
    // "loading", or refuses its save), nothing is opened or closed and it yields null: the
    // caller tells the user, who decides what to close.
    WorkspaceRecord* wsAdd();

    // --- References --------------------------------------------------------------------------
    // Whether the text can become the case's reference as it is (see ReferenceConflict). A
    // record that cannot be read now is no conflict: the load keeps what is typed.
    ReferenceCheck checkReference(const WorkspaceRecord* ws, const QString& text) const;
    // The open case other than `except` whose reference is the text's, or null.
    WorkspaceRecord* workspaceWithReference(const QString& text,
                                            const WorkspaceRecord* except = nullptr) const;
    // The reference field was left with this text: loads the stored case, creates it, or (empty
    // text) resets the case. Content of a new case is carried to a reference with no record;
    // a stored record replaces it (callers that must not lose typed work check first). A
    // reference another open case holds is not given: that case is activated instead, this one
    // left as it was.
    void loadByRef(WorkspaceRecord* ws, const QString& text);
    // The stored case of the reference in its own tab: activated when open, else loaded in a
    // new case. Null when no case could be opened (every open case has something to keep).
    WorkspaceRecord* openReference(const QString& text);
    // The case's typed work becomes a new version of the stored case of the reference: the case
    // takes the reference and its content is saved over the record, which is kept among the
    // previous versions. The effect date of the record stands when none is typed; the mode is
    // the case's own (on for a "MOT" reference). Without a
    // record it is an ordinary load (the work is carried); when the record cannot be read, the
    // case stays as it was.
    void carryIntoStored(WorkspaceRecord* ws, const QString& text);

    // --- Content -----------------------------------------------------------------------------
    // The case's content changed (edited in place by an editor). With a reference: saved at
    // once, or after `delayMs` when positive. Without: kept as local content in the list of open
    // cases, written at once or after `delayMs`. Listeners are told which sections changed.
    void markDirty(WorkspaceRecord* ws, WorkspaceSections changed = kWholeWorkspace,
                   int delayMs = 0);
    // markDirty with the debounce delay (text typed key by key: the comment), counted from the
    // first change not yet written: typing without a pause is still written every delay.
    void markDirtyDebounced(WorkspaceRecord* ws, WorkspaceSections changed = kWholeWorkspace);
    // The sections changed in memory without anything to save (a case still "empty"):
    // listeners are told, nothing is written.
    void noteChanged(WorkspaceRecord* ws, WorkspaceSections changed);
    // Writes the case into the contract store now; on failure "error" and a retry every
    // kSaveRetryMs.
    void saveWs(WorkspaceRecord* ws);
    // Cancels the case's timer and saves at once, whatever its state (needs a reference).
    void saveNow(WorkspaceRecord* ws);
    // A delayed write of the case (debounced change, retry) happens now: its field was left.
    void flushPending(WorkspaceRecord* ws);
    // Switches motorcycle mode; saved like any change unless the case is "empty".
    void toggleMoto(WorkspaceRecord* ws);

    // --- Drafts ------------------------------------------------------------------------------
    // Text typed in a field that commits on leaving (WorkspaceRecord::drafts). It is written with
    // the list of open cases at most kSaveDebounceMs after the first key not yet written (later
    // keys do not push the write back), so a kill loses at most that much typing.
    void keepDraft(WorkspaceRecord* ws, const QString& field, const QString& text);
    // The field was committed: its draft goes, and the list is written when it held it.
    void dropDraft(WorkspaceRecord* ws, const QString& field);
    // Whether kept drafts still wait for their write.
    bool hasPendingDraftWrite() const { return m_draftWrite != 0; }
    // Whether the list of open cases was refused and waits for its retry.
    bool hasPendingListWrite() const { return m_persistRetry != 0; }

    // --- Kept versions ----------------------------------------------------------------------
    // The records that saves of the case's reference replaced (another window's included),
    // newest first; empty when there are none or the store cannot be read.
    std::vector<Json> keptVersions(const WorkspaceRecord* ws) const;
    // Puts a kept record's effect date, mode and content back into the case and saves it as a
    // new version (the version it replaces is kept in turn).
    void restoreVersion(WorkspaceRecord* ws, const Json& record);
    // Whether another window saved over what the case shows: the case is then told
    // (WorkspaceNotice::ReplacedElsewhere). Done when a case becomes active; the shell calls it
    // when the window is activated again.
    void checkStoredVersion(WorkspaceRecord* ws);

    // --- Other workstations -----------------------------------------------------------------
    // Another workstation saved the reference at `version` (announced by the agency server). The
    // open case holding it at an older version takes that save: reloaded when it has no unsaved
    // change; merged field by field with its own changes otherwise, and saved as the next
    // version (both sides stay among the kept versions); or, when both changed the same field,
    // left with its own values until the broker chooses (WorkspaceNotice::ChoiceWaiting,
    // settleMerge). Without their common version (after a restart) the case's next save keeps
    // the other record aside, as before. A save that itself finds a newer record merges the same
    // way. `atMs`: when it was told here.
    void contratSavedElsewhere(const QString& reference, int version, const QString& user,
                               const QString& workstation, qint64 atMs);
    // The broker's choices for the case's waiting conflicts, by path: the merge is made and
    // saved. Conflicts that a newer save brought meanwhile wait again.
    void settleMerge(WorkspaceRecord* ws, const std::map<QString, MergeSide>& choices);
    // Who else has the reference open (as the agency's server tells): shown in its header.
    void setOpenElsewhere(const QString& reference, const QStringList& holders);
    // The clock the manager dates what it is told with.
    const Clock& clock() const { return m_clock; }

    // --- Closing -----------------------------------------------------------------------------
    // Closes the case without saving; the last case closed is replaced by a new one.
    // (Identifiers by value: callers often pass the id of the very record being closed.)
    void doClose(QString wsId);
    // Saves the case, then closes it. A failed save keeps it open in "error" (its retry
    // scheduled): false, and the caller says so.
    bool closeAfterSave(QString wsId);
    // Empties the case (reference, date, mode, content); its stored record stays in the store.
    void doClear(WorkspaceRecord* ws);
    // Closes every case but the active one that is safe to close.
    SmartCleanResult smartClean();
    // Saves the unsafe cases other than the active one that have a reference, then closes all
    // the unsafe ones (local content is lost) but those whose save failed: they stay open in
    // "error", and are yielded.
    std::vector<QString> closeUnsaved();
    // The window is closing: debounced changes and unsaved cases are written now, then the list
    // of open cases. Yields the cases whose content closing would still lose: those with a
    // reference whose save failed and, when the list itself was refused, the "local" ones that
    // live only in it.
    std::vector<QString> saveBeforeExit();

Q_SIGNALS:
    // A case was opened or closed, or the order changed.
    void workspacesChanged();
    // Another case became active (empty identifier: none).
    void activeWsChanged(const QString& wsId);
    // The case's saveState or notice changed (read them from the record).
    void saveStateChanged(const QString& wsId);
    // These sections of the case changed: reported by its editors, or changed by the manager
    // itself (load, clear, motorcycle mode, reference). Sent once per operation and case.
    void workspaceChanged(const QString& wsId, store::WorkspaceSections sections);

private:
    class Batch;
    friend class Batch;

    WorkspaceManager(LocalStores& stores, std::unique_ptr<TimerScheduler> ownTimers,
                     TimerScheduler* timers, QObject* parent);

    // Lookup and bookkeeping.
    int indexOf(const QString& wsId) const;
    bool isOpen(const WorkspaceRecord* ws) const;
    void setState(WorkspaceRecord& ws, SaveState state);
    void setNotice(WorkspaceRecord& ws, WorkspaceNotice notice);
    void noteContent(const WorkspaceRecord& ws, WorkspaceSections sections);
    void setActive(const QString& wsId);
    void removeAt(int index);
    QString nextId();

    // Timers (one per case).
    void setTimer(const QString& wsId, int delayMs);
    // A delayed write at most `delayMs` after the first change it covers (one pending stays).
    void debounce(const QString& wsId, int delayMs);
    void cancelTimer(const QString& wsId);
    void saveIfDue(const QString& wsId);
    void writeList(bool evenIfUnchanged = false);
    void schedulePersistRetry();

    // Bodies of the public operations, inside a notification batch.
    void markDirtyIn(WorkspaceRecord& ws, int delayMs);
    bool saveIn(WorkspaceRecord& ws);
    void loadIn(WorkspaceRecord& ws, const QString& reference);
    // Steps of loadIn: an emptied reference field, and a record that could not be read.
    void clearReferenceIn(WorkspaceRecord& ws);
    void keepUnreadRecordIn(WorkspaceRecord& ws, const QString& previousRef, bool carried);
    bool reloadIn(WorkspaceRecord& ws);
    void checkStoredVersionIn(WorkspaceRecord& ws);
    // Sharing: the save that merges a newer record, and taking another save as it is.
    static bool hasCommonVersion(const WorkspaceRecord& ws);
    static void rememberBase(WorkspaceRecord& ws, Json form);
    void noteSharing(const WorkspaceRecord& ws);
    ChangeElsewhere changeAt(const WorkspaceRecord& ws, int version) const;
    // Writes the case; false when the same fields changed elsewhere and nothing was written.
    bool writeContratIn(WorkspaceRecord& ws);
    bool mergeWithStoredIn(WorkspaceRecord& ws, const Json& mine);
    void takeStoredIn(WorkspaceRecord& ws);
    bool evictOne();
    void setAsideDoubles();

    void flushNotifications();

    KeyValueStore& m_kv;
    ContratStore& m_contrats;
    const Clock& m_clock;
    std::unique_ptr<TimerScheduler> m_ownTimers;
    TimerScheduler& m_scheduler;

    std::vector<std::unique_ptr<WorkspaceRecord>> m_workspaces;
    QString m_activeWsId;
    qint64 m_counter = 0;
    std::map<QString, TimerScheduler::TimerId> m_timers;
    std::set<QString> m_debouncing; // cases whose pending timer is a debounce, not a retry
    TimerScheduler::TimerId m_persistRetry = 0; // 0: none pending
    TimerScheduler::TimerId m_draftWrite = 0;   // 0: none pending
    // List writes failed in a row since the last that succeeded.
    int m_failedListWrites = 0;
    std::string m_listWritten; // this window's list text as last written; empty before the first
    // The stored list's text as this window last wrote or read it: when the store holds another
    // text, another window wrote it, and its cases are kept in the next write.
    std::string m_listStored;
    bool m_listHasOthers = false;  // m_listStored holds another window's cases
    bool m_holdingList = false;    // restoring: the list is written once, at the end
    std::set<QString> m_closedIds; // cases this window closed: never kept from the stored list

    // Notifications gathered during an operation, sent when the outermost one ends.
    int m_batchDepth = 0;
    bool m_listChanged = false;
    bool m_activeChanged = false;
    std::vector<QString> m_stateChanged;
    std::vector<std::pair<QString, WorkspaceSections>> m_contentChanged;
};

} // namespace ravelune::store
