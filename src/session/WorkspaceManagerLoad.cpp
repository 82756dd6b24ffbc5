#include "session/WorkspaceBatch.h"
#include "session/WorkspaceDiagnostics.h"
#include "store/ContratStore.h"
#include "store/ContratVersion.h"
#include "store/DateEffetIso.h"
#include "store/RecordVersionReader.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

namespace ravelune::store {
namespace {

// A stored contract record's content, split into the case's fields.
struct StoredContrat {
    rules::DateOpt dateEffet;
    bool motoMode = false;
    int version = 0;
    Json data = Json::object();
};

std::optional<StoredContrat> storedContrat(const std::optional<Json>& record) {
    if (!record || !record->is_object())
        return std::nullopt;
    const auto data = record->find("data");
    if (data == record->end() || !data->is_object())
        return std::nullopt;
    StoredContrat stored;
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

// What a new case had typed (content or effect date), carried into a reference with no record.
struct CarriedWork {
    std::optional<Json> data;
    rules::DateOpt dateEffet;
};

CarriedWork carriedWork(const WorkspaceRecord& ws) {
    CarriedWork carried;
    if (ws.saveState == SaveState::Local && ws.ref.isEmpty() &&
        ((ws.data.is_object() && !ws.data.empty()) || ws.dateEffet)) {
        carried.data = ws.data;
        carried.dateEffet = ws.dateEffet;
    }
    return carried;
}

// The loaded case's content, taken out of pending content first, then the stored record, then
// what was carried (each stays engaged). Yields whether the record gave the effect date.
bool takeContent(WorkspaceRecord& ws, std::optional<Json>& pending,
                 std::optional<StoredContrat>& stored, CarriedWork& carried) {
    if (pending) {
        ws.data = pending->is_object() ? std::move(*pending) : Json::object();
        return false;
    }
    if (stored) {
        const bool recordHadDate = stored->dateEffet.has_value();
        if (recordHadDate)
            ws.dateEffet = stored->dateEffet;
        ws.motoMode = stored->motoMode;
        ws._version = stored->version;
        ws.data = std::move(stored->data);
        return recordHadDate;
    }
    if (carried.data)
        ws.dateEffet = carried.dateEffet;
    ws.motoMode = false;
    ws.data = carried.data ? std::move(*carried.data) : Json::object();
    // A reference without record starts its versions at 0.
    ws._version.reset();
    return false;
}

} // namespace

WorkspaceRecord* WorkspaceManager::workspaceWithReference(const QString& text,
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
    if (const WorkspaceRecord* holder = workspaceWithReference(check.reference, ws)) {
        check.conflict = ReferenceConflict::OpenElsewhere;
        check.holderId = holder->id;
        return check;
    }
    // Only a new case's work would be lost: a case with a reference is saved under it first.
    if (!ws->ref.isEmpty() || ws->saveState != SaveState::Local || !hasTypedWork(ws))
        return check;
    try {
        if (storedContrat(m_contrats.getContrat(userId(), check.reference)))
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
    if (const WorkspaceRecord* holder = workspaceWithReference(text, ws)) {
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
    if (WorkspaceRecord* holder = workspaceWithReference(reference)) {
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
    if (reference.isEmpty() || !ws->ref.isEmpty() || workspaceWithReference(reference, ws)) {
        loadByRef(ws, text);
        return;
    }
    std::optional<StoredContrat> stored;
    try {
        stored = storedContrat(m_contrats.getContrat(userId(), reference));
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
    ws->data[workspaceKeys::validationHidden] = false;
    ws->_version = stored->version;
    ws->_keepNext = KeepReason::Import;
    ws->_pendingData.reset();
    ws->_urlDate.reset();
    ws->_loadFailed = false;
    setNotice(*ws, WorkspaceNotice::None);
    noteContent(*ws, kWholeWorkspace);
    setState(*ws, SaveState::Dirty);
    saveIn(*ws);
}

void WorkspaceManager::loadIn(WorkspaceRecord& ws, const QString& text) {
    const QString reference = ContratStore::normalizedReference(text);

    if (reference.isEmpty()) {
        clearReferenceIn(ws);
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

    CarriedWork carried = carriedWork(ws);
    const QString previousRef = ws.ref;
    ws.ref = reference;
    // A delayed write of the list for the new case is overtaken by what follows.
    cancelTimer(ws.id);
    setState(ws, SaveState::Loading);
    noteContent(ws, kWholeWorkspace);
    auto restoredBase = std::exchange(ws._sharing.restoredBase, std::nullopt);
    ws._sharing = {};
    const bool dateFromRestore = ws._urlDate.has_value();
    std::optional<Json> pending = std::exchange(ws._pendingData, std::nullopt);

    const bool reloading = std::exchange(ws._loadFailed, false);
    if (!reloading)
        setNotice(ws, WorkspaceNotice::None);
    std::optional<StoredContrat> stored;
    try {
        stored = storedContrat(m_contrats.getContrat(QString::fromLatin1(keys::userId), reference));
    } catch (const StoreError& error) {
        diagnostics::loadError(error);
        if (!pending) {
            keepUnreadRecordIn(ws, previousRef, carried.data.has_value());
            return;
        }
        // Pending content wins over any stored record, so it does not need the record: it is
        // put back and saved (or retried) as after a successful read.
    }

    const bool recordHadDate = takeContent(ws, pending, stored, carried);

    ws.data[workspaceKeys::validationHidden] = false;
    ws._keepNext = KeepReason::Return;
    if (reference.startsWith(QStringLiteral("MOT")))
        ws.motoMode = true;
    ws._urlDate.reset();
    setState(ws, SaveState::Saved);
    if (reloading)
        setNotice(ws, WorkspaceNotice::None);
    if (stored && !pending)
        rememberBase(ws, savedFormOf(ws));
    if (pending && restoredBase) {
        ws._version = restoredBase->first;
        rememberBase(ws, std::move(restoredBase->second));
    }

    if (pending) {
        saveIn(ws);
        return;
    }
    if (dateFromRestore && !recordHadDate && ws.dateEffet)
        markDirtyIn(ws, 0);
    else if (!stored && carried.data)
        markDirtyIn(ws, 0);
    writeList();
}

void WorkspaceManager::clearReferenceIn(WorkspaceRecord& ws) {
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
    noteContent(ws, kWholeWorkspace);
}

void WorkspaceManager::keepUnreadRecordIn(WorkspaceRecord& ws, const QString& previousRef,
                                          bool carried) {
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
    ws.data[workspaceKeys::validationHidden] = false;
    setNotice(ws, WorkspaceNotice::Unreadable);
    setState(ws, SaveState::Error);
    writeList();
    setTimer(ws.id, kSaveRetryMs);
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
    auto stored = storedContrat(record);
    if (!stored)
        return;
    ws->dateEffet = stored->dateEffet;
    ws->motoMode = stored->motoMode;
    ws->data = std::move(stored->data);
    ws->data[workspaceKeys::validationHidden] = false;
    ws->drafts.clear();
    ws->_loadFailed = false;
    ws->_keepNext = KeepReason::Restore;
    setNotice(*ws, WorkspaceNotice::None);
    noteContent(*ws, kWholeWorkspace);
    setState(*ws, SaveState::Dirty);
    cancelTimer(ws->id);
    saveIn(*ws);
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
        // Only the version is wanted: read through the record's text, not built.
        const auto text =
            m_kv.getMember(keys::contrats, ContratStore::normalizedReference(ws.ref).toStdString());
        const RecordVersion stored = text ? readRecordVersion(*text) : RecordVersion{};
        // A newer record can only come from another save than this case's: the one it replaced,
        // this case's, was kept then. A record that does not read is told by the next save.
        if (stored.readable && stored.holdsWorkspace && stored.version.value_or(0) > *ws._version)
            setNotice(ws, WorkspaceNotice::ReplacedElsewhere);
    } catch (const StoreError&) {
        // Unreadable now: the next save reads it again and tells.
    }
}

} // namespace ravelune::store
