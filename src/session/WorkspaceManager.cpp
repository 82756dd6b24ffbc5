#include "session/WorkspaceManager.h"

#include "session/WorkspaceBatch.h"
#include "session/WorkspaceChoice.h"
#include "session/WorkspaceDiagnostics.h"
#include "session/WorkspaceList.h"
#include "store/KeyValueStore.h"
#include "store/LocalStores.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QRandomGenerator>
#include <algorithm>

namespace ravelune::store {

WorkspaceManager::WorkspaceManager(LocalStores& stores, QObject* parent)
    : WorkspaceManager(stores, makeQtTimerScheduler(), nullptr, parent) {}

WorkspaceManager::WorkspaceManager(LocalStores& stores, TimerScheduler& timers, QObject* parent)
    : WorkspaceManager(stores, nullptr, &timers, parent) {}

WorkspaceManager::WorkspaceManager(LocalStores& stores, std::unique_ptr<TimerScheduler> ownTimers,
                                   TimerScheduler* timers, QObject* parent)
    : QObject(parent), m_kv(stores.kv()), m_contrats(stores.contrats()), m_clock(stores.clock()),
      m_ownTimers(std::move(ownTimers)), m_scheduler(timers ? *timers : *m_ownTimers) {}

WorkspaceManager::~WorkspaceManager() {
    // The scheduler may outlive the manager (tests): no timer may fire into it afterwards.
    for (const auto& [wsId, timer] : m_timers)
        m_scheduler.cancel(timer);
    if (m_persistRetry)
        m_scheduler.cancel(m_persistRetry);
    if (m_draftWrite)
        m_scheduler.cancel(m_draftWrite);
}

std::vector<WorkspaceRecord*> WorkspaceManager::workspaces() const {
    std::vector<WorkspaceRecord*> list;
    list.reserve(m_workspaces.size());
    for (const auto& ws : m_workspaces)
        list.push_back(ws.get());
    return list;
}

WorkspaceRecord* WorkspaceManager::activeWs() const {
    return getWs(m_activeWsId);
}

WorkspaceRecord* WorkspaceManager::getWs(const QString& wsId) const {
    const int index = indexOf(wsId);
    return index < 0 ? nullptr : m_workspaces[index].get();
}

int WorkspaceManager::indexOf(const QString& wsId) const {
    if (wsId.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (m_workspaces[i]->id == wsId)
            return i;
    }
    return -1;
}

bool WorkspaceManager::isOpen(const WorkspaceRecord* ws) const {
    return ws && std::any_of(m_workspaces.begin(), m_workspaces.end(),
                             [ws](const auto& open) { return open.get() == ws; });
}

void WorkspaceManager::persist() {
    writeList(true);
}

void WorkspaceManager::writeList(bool evenIfUnchanged) {
    if (m_holdingList)
        return;
    try {
        std::string own = workspaceListText(m_counter, m_activeWsId, m_workspaces);
        // Most saves leave the list as it was: the contract store holds their content.
        if (evenIfUnchanged || own != m_listWritten) {
            m_kv.transaction([&] {
                std::string text = own;
                std::optional<std::string> stored;
                try {
                    stored = m_kv.get(keys::workspaces);
                } catch (const StoreError&) {
                    // Unreadable: this window's list is all there is to write.
                }
                // Another window's cases stay in the list: those it wrote since, and those an
                // earlier merge kept (the store may still hold that very text).
                if (stored && (*stored != m_listStored || m_listHasOthers)) {
                    MergedWorkspaceList merged = mergedWorkspaceListText(
                        *stored, m_counter, m_activeWsId, m_workspaces, m_closedIds);
                    text = std::move(merged.text);
                    // The text written carries the larger counter: go on from it.
                    m_counter = merged.counter;
                    m_listHasOthers = merged.keptOthers;
                }
                m_kv.set(keys::workspaces, text);
                m_listStored = std::move(text);
            });
            m_listWritten = std::move(own);
            if (m_failedListWrites > 0)
                diagnostics::persistRecovered(std::exchange(m_failedListWrites, 0));
        }
        if (m_persistRetry)
            m_scheduler.cancel(std::exchange(m_persistRetry, 0));
    } catch (const StoreError& error) {
        if (m_failedListWrites++ == 0)
            diagnostics::persistFailed(error);
        schedulePersistRetry();
    }
}

void WorkspaceManager::schedulePersistRetry() {
    if (m_persistRetry)
        return;
    m_persistRetry = m_scheduler.start(kSaveRetryMs, [this] {
        m_persistRetry = 0;
        writeList();
    });
}

void WorkspaceManager::keepDraft(WorkspaceRecord* ws, const QString& field, const QString& text) {
    if (!isOpen(ws))
        return;
    const auto [kept, added] = ws->drafts.try_emplace(field, text);
    if (!added) {
        if (kept->second == text)
            return;
        kept->second = text;
    }
    if (m_draftWrite)
        return;
    m_draftWrite = m_scheduler.start(kSaveDebounceMs, [this] {
        m_draftWrite = 0;
        Batch batch(*this);
        writeList();
    });
}

void WorkspaceManager::dropDraft(WorkspaceRecord* ws, const QString& field) {
    if (!isOpen(ws) || ws->drafts.erase(field) == 0)
        return;
    Batch batch(*this);
    // Written only when the stored list held the draft: a restart must not show stale text.
    writeList();
}

void WorkspaceManager::activate(QString wsId) {
    Batch batch(*this);
    const bool cameBack = wsId != m_activeWsId;
    setActive(wsId);
    if (WorkspaceRecord* ws = getWs(wsId)) {
        ws->lastActivated = m_clock.nowMs();
        if (cameBack) {
            // What it shows now is the state it was left in: the first edit keeps it.
            ws->_keepNext = KeepReason::Return;
            checkStoredVersionIn(*ws);
        }
    }
    writeList();
}

WorkspaceRecord* WorkspaceManager::wsAdd() {
    Batch batch(*this);
    if (count() >= MAX_WS && !evictOne())
        return nullptr;
    WorkspaceRecord* added = nullptr;
    const auto open = [&](bool listedAtOnce) {
        auto ws = std::make_unique<WorkspaceRecord>();
        ws->id = nextId();
        // Without the list written at once, another window may take the same number meanwhile:
        // the identifier gets a mark that two windows do not share.
        if (!listedAtOnce)
            ws->id += u'_' + QString::number(QRandomGenerator::global()->generate(), 36);
        added = ws.get();
        m_workspaces.push_back(std::move(ws));
        m_listChanged = true;
        activate(added->id);
    };
    // The identifier is taken and the list naming it written in one unit: another window
    // opening a case at the same moment would otherwise read the same counter.
    try {
        m_kv.transaction([&] { open(true); });
    } catch (const StoreError& error) {
        if (!added) {
            // The store takes no write now: the case opens all the same, its list write retried.
            open(false);
        } else {
            // Undone after the list was written: write it again.
            if (m_failedListWrites++ == 0)
                diagnostics::persistFailed(error);
            m_listWritten.clear();
            m_listStored.clear();
            schedulePersistRetry();
        }
    }
    return added;
}

QString WorkspaceManager::nextId() {
    // Another window counts from the same stored counter: go on from the larger one, so that
    // the two never make the same identifier.
    try {
        if (const auto stored = m_kv.get(keys::workspaces); stored && *stored != m_listStored)
            m_counter = std::max(m_counter, storedListCounter(*stored));
    } catch (const StoreError&) {
        // Unreadable now: this window's own counter goes on, as with a single window.
    }
    // A damaged list may hold identifiers beyond its counter: never hand one out twice.
    QString id;
    do {
        id = QStringLiteral("ws_") + QString::number(++m_counter);
    } while (indexOf(id) >= 0);
    return id;
}

bool WorkspaceManager::evictOne() {
    // A case whose save fails now stays open in "error"; the next candidate is tried.
    std::vector<QString> refused;
    while (const auto choice = chooseEviction(m_workspaces, m_activeWsId, refused)) {
        WorkspaceRecord& ws = *m_workspaces[choice->index];
        if (choice->reason == EvictionReason::Unsaved && !saveIn(ws)) {
            refused.push_back(ws.id);
            continue;
        }
        const QString wsId = ws.id;
        cancelTimer(wsId);
        removeAt(indexOf(wsId));
        return true;
    }
    diagnostics::saturation();
    return false;
}

void WorkspaceManager::removeAt(int index) {
    if (index < 0 || index >= count())
        return;
    m_closedIds.insert(m_workspaces[index]->id);
    m_workspaces.erase(m_workspaces.begin() + index);
    m_listChanged = true;
}

void WorkspaceManager::doClose(QString wsId) {
    Batch batch(*this);
    const int index = indexOf(wsId);
    if (index < 0)
        return;
    cancelTimer(wsId);
    removeAt(index);
    if (m_workspaces.empty())
        wsAdd();
    else if (wsId == m_activeWsId)
        activate(m_workspaces[std::min(index, count() - 1)]->id);
    else
        writeList();
}

bool WorkspaceManager::closeAfterSave(QString wsId) {
    Batch batch(*this);
    WorkspaceRecord* ws = getWs(wsId);
    if (!ws)
        return false;
    // A case without reference has nothing to save: its closing is the caller's decision.
    if (!ws->ref.isEmpty() && !saveIn(*ws))
        return false;
    doClose(wsId);
    return true;
}

void WorkspaceManager::doClear(WorkspaceRecord* ws) {
    Batch batch(*this);
    if (!isOpen(ws))
        return;
    cancelTimer(ws->id);
    ws->ref.clear();
    ws->dateEffet.reset();
    ws->motoMode = false;
    ws->data = Json::object();
    ws->drafts.clear();
    // The next reference typed is a fresh start: its first save must not follow this one's.
    ws->_version.reset();
    ws->_pendingData.reset();
    ws->_urlDate.reset();
    ws->_sharing = {};
    setState(*ws, SaveState::Empty);
    noteContent(*ws, kWholeWorkspace);
    writeList();
}

void WorkspaceManager::toggleMoto(WorkspaceRecord* ws) {
    Batch batch(*this);
    if (!isOpen(ws))
        return;
    ws->motoMode = !ws->motoMode;
    noteContent(*ws, WorkspaceSection::MotoMode);
    if (ws->saveState != SaveState::Empty)
        markDirtyIn(*ws, 0);
    writeList();
}

SmartCleanResult WorkspaceManager::smartClean() {
    Batch batch(*this);
    SmartCleanResult result;
    for (int i = count() - 1; i >= 0; --i) {
        const WorkspaceRecord& ws = *m_workspaces[i];
        if (ws.id == m_activeWsId || !isSafeToClose(&ws))
            continue;
        cancelTimer(ws.id);
        removeAt(i);
        ++result.closedSafe;
    }
    for (const auto& ws : m_workspaces) {
        if (ws->id == m_activeWsId)
            continue;
        ++result.remainingUnsaved;
        if (ws->saveState == SaveState::Local)
            ++result.localRemaining;
    }
    if (result.closedSafe > 0)
        writeList();
    return result;
}

std::vector<QString> WorkspaceManager::closeUnsaved() {
    Batch batch(*this);
    std::vector<QString> taken;
    for (const auto& ws : m_workspaces) {
        if (ws->id != m_activeWsId && !isSafeToClose(ws.get()))
            taken.push_back(ws->id);
    }
    std::vector<QString> kept;
    for (const QString& wsId : taken) {
        WorkspaceRecord* ws = getWs(wsId);
        if (ws && !ws->ref.isEmpty() && isUnsaved(ws) && !saveIn(*ws))
            kept.push_back(wsId);
    }
    for (const QString& wsId : taken) {
        if (std::find(kept.begin(), kept.end(), wsId) != kept.end())
            continue;
        cancelTimer(wsId);
        removeAt(indexOf(wsId));
    }
    if (m_workspaces.empty())
        wsAdd();
    writeList();
    return kept;
}

std::vector<QString> WorkspaceManager::saveBeforeExit() {
    Batch batch(*this);
    for (const auto& ws : m_workspaces) {
        // A retry or a debounce would never fire once the program ends.
        cancelTimer(ws->id);
        if (!ws->ref.isEmpty() && isUnsaved(ws.get()))
            saveIn(*ws);
    }
    writeList();
    // A refused list write leaves its retry pending.
    const bool listRefused = m_persistRetry != 0;
    std::vector<QString> losing;
    for (const auto& ws : m_workspaces) {
        // A record that could not be read, with nothing typed in it, has nothing to lose.
        const bool unsaved = !ws->ref.isEmpty() && isUnsaved(ws.get()) && holdsTypedContent(*ws);
        const bool localOnly = ws->ref.isEmpty() && ws->saveState == SaveState::Local;
        if (unsaved || (listRefused && localOnly))
            losing.push_back(ws->id);
    }
    return losing;
}

} // namespace ravelune::store
