#include "session/WorkspaceBatch.h"
#include "session/WorkspaceChoice.h"
#include "session/WorkspaceDiagnostics.h"
#include "session/WorkspaceList.h"
#include "store/Clock.h"
#include "store/ContratStore.h"
#include "store/ContratVersion.h"
#include "store/DateEffetIso.h"
#include "store/KeyValueStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QScopedValueRollback>

namespace ravelune::store {
namespace {

// A stored contract record's content, split into the case's fields.
struct StoredCase {
    rules::DateOpt dateEffet;
    bool motoMode = false;
    int version = 0;
    Json data = Json::object();
};

std::optional<StoredCase> storedCase(const std::optional<Json>& record) {
    if (!record || !record->is_object())
        return std::nullopt;
    const auto data = record->find("data");
    if (data == record->end() || !data->is_object())
        return std::nullopt;
    StoredCase stored;
    stored.data = *data;
    if (const auto date = stored.data.find("dateEffet"); date != stored.data.end()) {
        stored.dateEffet = dateEffetFromJson(*date);
        stored.data.erase(date);
    }
    if (const auto moto = stored.data.find("motoMode"); moto != stored.data.end()) {
        stored.motoMode = moto->is_boolean() && moto->get<bool>();
        stored.data.erase(moto);
    }
    // Missing or damaged: the default.
    stored.version = contratVersion(*record).value_or(0);
    return stored;
}

QString userId() {
    return QString::fromLatin1(keys::userId);
}

} // namespace

WorkspaceRecord* WorkspaceManager::caseWithReference(const QString& text,
                                                     const WorkspaceRecord* except) const {
    const QString reference = ContratStore::normalizedReference(text);
    if (reference.isEmpty())
        return nullptr;
    for (const auto& ws : m_workspaces) {
        if (ws.get() != except && ws->ref == reference)
            return ws.get();
    }
    return nullptr;
}

ReferenceCheck WorkspaceManager::checkReference(const WorkspaceRecord* ws,
                                                const QString& text) const {
    ReferenceCheck check;
    check.reference = ContratStore::normalizedReference(text);
    if (!isOpen(ws) || check.reference.isEmpty() || check.reference == ws->ref)
        return check;
    if (const WorkspaceRecord* holder = caseWithReference(check.reference, ws)) {
        check.conflict = ReferenceConflict::OpenElsewhere;
        check.holderId = holder->id;
        return check;
    }
    // Only a new case's work would be lost: a case with a reference is saved under it first.
    if (!ws->ref.isEmpty() || ws->saveState != SaveState::Local || !hasTypedWork(ws))
        return check;
    try {
        if (storedCase(m_contrats.getContrat(userId(), check.reference)))
            check.conflict = ReferenceConflict::StoredRecord;
    } catch (const StoreError&) {
        // Unreadable now: the load keeps what is typed (the case stays new) and says so.
    }
    return check;
}

void WorkspaceManager::loadByRef(WorkspaceRecord* ws, const QString& text) {
    Batch batch(*this);
    if (!isOpen(ws))
        return;
    // Two tabs on one reference would each save over the other's edits.
    if (const WorkspaceRecord* holder = caseWithReference(text, ws)) {
        activate(holder->id);
        return;
    }
    loadIn(*ws, text);
}

WorkspaceRecord* WorkspaceManager::openReference(const QString& text) {
    Batch batch(*this);
    const QString reference = ContratStore::normalizedReference(text);
    if (reference.isEmpty())
        return nullptr;
    if (WorkspaceRecord* holder = caseWithReference(reference)) {
        activate(holder->id);
        return holder;
    }
    WorkspaceRecord* ws = wsAdd();
    if (ws)
        loadIn(*ws, reference);
    return ws;
}

void WorkspaceManager::carryIntoStored(WorkspaceRecord* ws, const QString& text) {
    Batch batch(*this);
    if (!isOpen(ws))
        return;
    const QString reference = ContratStore::normalizedReference(text);
    if (reference.isEmpty() || !ws->ref.isEmpty() || caseWithReference(reference, ws)) {
        loadByRef(ws, text);
        return;
    }
    std::optional<StoredCase> stored;
    try {
        stored = storedCase(m_contrats.getContrat(userId(), reference));
    } catch (const StoreError& error) {
        diagnostics::loadError(error);
        return;
    }
    if (!stored) {
        loadIn(*ws, reference);
        return;
    }
    // The typed work follows the record's version, so the save keeps the record it replaces.
    cancelTimer(ws->id);
    ws->ref = reference;
    if (!ws->dateEffet)
        ws->dateEffet = stored->dateEffet;
    if (reference.startsWith(QStringLiteral("MOT")))
        ws->motoMode = true;
    ws->data[caseKeys::validationHidden] = false;
    ws->_version = stored->version;
    ws->_keepNext = KeepReason::Import;
    ws->_pendingData.reset();
    ws->_urlDate.reset();
    ws->_loadFailed = false;
    setNotice(*ws, CaseNotice::None);
    noteContent(*ws, kWholeCase);
    setState(*ws, SaveState::Dirty);
    saveIn(*ws);
}

void WorkspaceManager::loadIn(WorkspaceRecord& ws, const QString& text) {
    const QString reference = ContratStore::normalizedReference(text);

    if (reference.isEmpty()) {
        // Leaving an empty field of a case without reference must not wipe its content.
        if (ws.ref.isEmpty())
            return;
        // The content goes to the store under its reference before the case is reset; when
        // that fails the case stays as it is ("error", retried) rather than losing it.
        if (isUnsaved(&ws) && !saveIn(ws))
            return;
        cancelTimer(ws.id);
        ws.ref.clear();
        ws.dateEffet.reset();
        ws.data = Json::object();
        ws._version.reset();
        setState(ws, SaveState::Empty);
        noteContent(ws, kWholeCase);
        return;
    }

    if (reference == ws.ref && (ws.saveState == SaveState::Saved || isUnsaved(&ws))) {
        if (isUnsaved(&ws)) {
            cancelTimer(ws.id);
            saveIn(ws);
        }
        return;
    }

    // Unsaved content of the previous reference is saved under it first; if it cannot be, the
    // case keeps that reference (and its retries) instead of dropping the content.
    if (!ws.ref.isEmpty() && isUnsaved(&ws)) {
        cancelTimer(ws.id);
        if (!saveIn(ws))
            return;
    }

    // A new case carries what was typed (content or effect date) into a reference with no record.
    std::optional<Json> carried;
    rules::DateOpt carriedDate;
    if (ws.saveState == SaveState::Local && ws.ref.isEmpty() &&
        ((ws.data.is_object() && !ws.data.empty()) || ws.dateEffet)) {
        carried = ws.data;
        carriedDate = ws.dateEffet;
    }

    const QString previousRef = ws.ref;
    ws.ref = reference;
    // A delayed write of the list for the new case is overtaken by what follows.
    cancelTimer(ws.id);
    setState(ws, SaveState::Loading);
    noteContent(ws, kWholeCase);
    const bool dateFromRestore = ws._urlDate.has_value();
    std::optional<Json> pending = std::exchange(ws._pendingData, std::nullopt);

    const bool reloading = std::exchange(ws._loadFailed, false);
    if (!reloading)
        setNotice(ws, CaseNotice::None);
    std::optional<StoredCase> stored;
    try {
        stored = storedCase(m_contrats.getContrat(QString::fromLatin1(keys::userId), reference));
    } catch (const StoreError& error) {
        diagnostics::loadError(error);
        if (!pending) {
            if (carried) {
                // Back to the new case it was: its content stays in the list of open cases.
                ws.ref = previousRef;
                ws._urlDate.reset();
                setState(ws, SaveState::Local);
                writeList();
                return;
            }
            // The case stays on its reference, in "error": what is typed meanwhile is kept (in
            // the list of open cases) and the record is read again at every attempt.
            ws._loadFailed = true;
            ws.data = Json::object();
            ws.data[caseKeys::validationHidden] = false;
            setNotice(ws, CaseNotice::Unreadable);
            setState(ws, SaveState::Error);
            writeList();
            setTimer(ws.id, SAVE_RETRY_MS);
            return;
        }
        // Pending content wins over any stored record, so it does not need the record: it is
        // put back and saved (or retried) as after a successful read.
    }

    bool recordHadDate = false;
    if (pending) {
        ws.data = pending->is_object() ? std::move(*pending) : Json::object();
    } else if (stored) {
        if (stored->dateEffet) {
            ws.dateEffet = stored->dateEffet;
            recordHadDate = true;
        }
        ws.motoMode = stored->motoMode;
        ws._version = stored->version;
        ws.data = std::move(stored->data);
    } else {
        if (carried)
            ws.dateEffet = carriedDate;
        ws.motoMode = false;
        ws.data = carried ? std::move(*carried) : Json::object();
        // A reference without record starts its versions at 0.
        ws._version.reset();
    }

    ws.data[caseKeys::validationHidden] = false;
    ws._keepNext = KeepReason::Return;
    if (reference.startsWith(QStringLiteral("MOT")))
        ws.motoMode = true;
    ws._urlDate.reset();
    setState(ws, SaveState::Saved);
    if (reloading)
        setNotice(ws, CaseNotice::None);

    if (pending) {
        saveIn(ws);
        return;
    }
    if (dateFromRestore && !recordHadDate && ws.dateEffet)
        markDirtyIn(ws, 0);
    else if (!stored && carried)
        markDirtyIn(ws, 0);
    writeList();
}

bool WorkspaceManager::reloadIn(WorkspaceRecord& ws) {
    // What was typed while the record could not be read wins over it, as restored pending
    // content does; the record it replaces is kept among the previous versions.
    if (holdsTypedContent(ws))
        ws._pendingData = ws.data;
    const QString reference = std::exchange(ws.ref, QString());
    cancelTimer(ws.id);
    ws.saveState = SaveState::Empty;
    loadIn(ws, reference);
    return ws.saveState == SaveState::Saved;
}

std::vector<Json> WorkspaceManager::keptVersions(const WorkspaceRecord* ws) const {
    if (!isOpen(ws) || ws->ref.isEmpty())
        return {};
    try {
        return m_contrats.previousContrats(QString::fromLatin1(keys::userId), ws->ref);
    } catch (const StoreError& error) {
        diagnostics::loadError(error);
        return {};
    }
}

void WorkspaceManager::restoreVersion(WorkspaceRecord* ws, const Json& record) {
    Batch batch(*this);
    if (!isOpen(ws) || ws->ref.isEmpty())
        return;
    auto stored = storedCase(record);
    if (!stored)
        return;
    ws->dateEffet = stored->dateEffet;
    ws->motoMode = stored->motoMode;
    ws->data = std::move(stored->data);
    ws->data[caseKeys::validationHidden] = false;
    ws->drafts.clear();
    ws->_loadFailed = false;
    ws->_keepNext = KeepReason::Restore;
    setNotice(*ws, CaseNotice::None);
    noteContent(*ws, kWholeCase);
    setState(*ws, SaveState::Dirty);
    cancelTimer(ws->id);
    saveIn(*ws);
}

void WorkspaceManager::setAsideDoubles() {
    const auto doubles = laterHoldersOfReference(m_workspaces);
    for (auto it = doubles.rbegin(); it != doubles.rend(); ++it) {
        WorkspaceRecord& ws = *m_workspaces[*it];
        if (!ws._pendingData) {
            // Nothing of its own: the tab that holds the reference shows the same record.
            if (ws.id == m_activeWsId)
                setActive(caseWithReference(ws.ref, &ws)->id);
            removeAt(*it);
            continue;
        }
        // Unsaved work stays, in a new case whose field holds the reference: committing it asks
        // whether to carry the work into the stored case.
        ws.drafts[QString::fromLatin1(draftKeys::reference)] = std::exchange(ws.ref, QString());
        ws.data = ws._pendingData->is_object() ? std::move(*ws._pendingData) : Json::object();
        ws.data[caseKeys::validationHidden] = false;
        ws._pendingData.reset();
        ws._urlDate.reset();
        ws.saveState = SaveState::Local;
    }
}

void WorkspaceManager::checkStoredVersion(WorkspaceRecord* ws) {
    Batch batch(*this);
    if (isOpen(ws))
        checkStoredVersionIn(*ws);
}

void WorkspaceManager::checkStoredVersionIn(WorkspaceRecord& ws) {
    // Only a case that shows what it saved: unsaved edits find the newer record when they are
    // saved (and say so then).
    if (ws.ref.isEmpty() || ws.saveState != SaveState::Saved || !ws._version)
        return;
    try {
        const auto record = m_contrats.getContrat(QString::fromLatin1(keys::userId), ws.ref);
        const auto stored = storedCase(record);
        // A newer record can only come from another save than this case's: the one it replaced,
        // this case's, was kept then.
        if (stored && stored->version > *ws._version)
            setNotice(ws, CaseNotice::ReplacedElsewhere);
    } catch (const StoreError&) {
        // Unreadable now: the next save reads it again and tells.
    }
}

bool WorkspaceManager::restoreFromLS() {
    Batch batch(*this);
    try {
        const auto text = m_kv.get(keys::workspaces);
        if (!text)
            return false;
        // Every stored case is open here now (or the list is unusable): the next write replaces
        // the list as read.
        m_listStored = *text;
        auto list = readWorkspaceList(*text);
        if (!list)
            return false;

        for (const auto& [wsId, timer] : m_timers)
            m_scheduler.cancel(timer);
        m_timers.clear();
        m_counter = list->counter;
        m_workspaces = std::move(list->workspaces);
        m_listChanged = true;
        setActive(list->activeId);

        const auto expired = expiredAtRestore(m_workspaces, m_activeWsId, m_clock.nowMs());
        for (auto it = expired.rbegin(); it != expired.rend(); ++it)
            removeAt(*it);
        if (indexOf(m_activeWsId) < 0)
            setActive(m_workspaces.empty() ? QString() : m_workspaces.front()->id);
        setAsideDoubles();

        std::vector<QString> withRef;
        for (const auto& ws : m_workspaces) {
            if (!ws->ref.isEmpty())
                withRef.push_back(ws->id);
        }
        {
            // Each load would write the list again: one write once all are loaded.
            const QScopedValueRollback holding(m_holdingList, true);
            for (const QString& wsId : withRef) {
                if (WorkspaceRecord* ws = getWs(wsId))
                    loadIn(*ws, ws->ref);
            }
        }
        if (!withRef.empty())
            writeList();
        return true;
    } catch (const StoreError& error) {
        diagnostics::restoreFailed(error);
        return false;
    }
}

} // namespace ravelune::store
