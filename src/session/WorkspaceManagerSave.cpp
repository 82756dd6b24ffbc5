#include "session/WorkspaceBatch.h"
#include "session/WorkspaceDiagnostics.h"
#include "store/ContratStore.h"
#include "store/DateEffetIso.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

namespace ravelune::store {
namespace {

QString userId() {
    return QString::fromLatin1(keys::userId);
}
} // namespace

void WorkspaceManager::markDirty(WorkspaceRecord* ws, WorkspaceSections changed, int delayMs) {
    Batch batch(*this);
    if (!isOpen(ws))
        return;
    noteContent(*ws, changed);
    markDirtyIn(*ws, delayMs);
}

void WorkspaceManager::markDirtyDebounced(WorkspaceRecord* ws, WorkspaceSections changed) {
    markDirty(ws, changed, kSaveDebounceMs);
}

void WorkspaceManager::noteChanged(WorkspaceRecord* ws, WorkspaceSections changed) {
    Batch batch(*this);
    if (isOpen(ws))
        noteContent(*ws, changed);
}

// A returned edit is durable: an immediate change is in the contract store (or, when that
// fails or the case has no reference, in the list of open cases) before markDirty returns. A
// debounced change becomes durable when its delay ends or its field is left: the debounce
// covers both writes, so text typed key by key costs one write per delay, not per key. The
// delay runs from the first change not yet written: later keys do not push it back, or typing
// without a pause would never be written.
void WorkspaceManager::markDirtyIn(WorkspaceRecord& ws, int delayMs) {
    if (ws.saveState == SaveState::Loading)
        return;
    if (ws.ref.isEmpty()) {
        setState(ws, SaveState::Local);
        if (delayMs > 0) {
            debounce(ws.id, delayMs);
        } else {
            cancelTimer(ws.id);
            writeList();
        }
        return;
    }
    if (ws.saveState == SaveState::Empty)
        return;
    setState(ws, SaveState::Dirty);
    if (delayMs > 0) {
        debounce(ws.id, delayMs);
    } else {
        cancelTimer(ws.id);
        saveIfDue(ws.id);
    }
}

void WorkspaceManager::saveWs(WorkspaceRecord* ws) {
    Batch batch(*this);
    if (!isOpen(ws))
        return;
    saveIn(*ws);
}

void WorkspaceManager::saveNow(WorkspaceRecord* ws) {
    Batch batch(*this);
    if (!isOpen(ws) || ws->ref.isEmpty())
        return;
    cancelTimer(ws->id);
    saveIn(*ws);
}

void WorkspaceManager::flushPending(WorkspaceRecord* ws) {
    Batch batch(*this);
    if (!isOpen(ws) || !hasPendingTimer(ws->id))
        return;
    cancelTimer(ws->id);
    saveIfDue(ws->id);
}

bool WorkspaceManager::saveIn(WorkspaceRecord& ws) {
    if (ws.ref.isEmpty())
        return false;
    // Saving over a record that could not be read could replace it by less: read it first.
    if (ws._loadFailed)
        return reloadIn(ws);
    try {
        // A newer record from another save is merged with this one; when the same fields
        // changed on both sides nothing is written and the broker chooses.
        if (!writeContratIn(ws)) {
            ws._failedSaves = 0;
            setState(ws, SaveState::Dirty);
            writeList();
            return false;
        }
        if (ws._failedSaves > 0)
            diagnostics::saveRecovered(ws.id, std::exchange(ws._failedSaves, 0));
    } catch (const StoreError& error) {
        // Retried every few seconds while the fault lasts: told when it begins.
        if (ws._failedSaves++ == 0)
            diagnostics::saveError(ws.id, userId(), error);
        setState(ws, SaveState::Error);
        writeList();
        setTimer(ws.id, kSaveRetryMs);
        return false;
    }
    // A delayed save still pending has nothing left to do. The list is written only when the
    // case's entry changed (pending content dropped, a new reference).
    cancelTimer(ws.id);
    setState(ws, SaveState::Saved);
    writeList();
    return true;
}

void WorkspaceManager::saveIfDue(const QString& wsId) {
    WorkspaceRecord* ws = getWs(wsId);
    if (!ws)
        return;
    // A case without reference keeps its content in the list of open cases.
    if (ws->ref.isEmpty()) {
        if (ws->saveState == SaveState::Local)
            writeList();
        return;
    }
    if (isUnsaved(ws))
        saveIn(*ws);
}

void WorkspaceManager::debounce(const QString& wsId, int delayMs) {
    // A retry waits longer than a debounce: the new change replaces it.
    if (m_debouncing.count(wsId) > 0 && hasPendingTimer(wsId))
        return;
    setTimer(wsId, delayMs);
    m_debouncing.insert(wsId);
}

void WorkspaceManager::setTimer(const QString& wsId, int delayMs) {
    cancelTimer(wsId);
    m_timers[wsId] = m_scheduler.start(delayMs, [this, wsId] {
        // Only the case's current timer can fire: setting one cancels the previous.
        m_timers.erase(wsId);
        m_debouncing.erase(wsId);
        Batch batch(*this);
        saveIfDue(wsId);
    });
}

void WorkspaceManager::cancelTimer(const QString& wsId) {
    m_debouncing.erase(wsId);
    const auto it = m_timers.find(wsId);
    if (it == m_timers.end())
        return;
    m_scheduler.cancel(it->second);
    m_timers.erase(it);
}

} // namespace ravelune::store
