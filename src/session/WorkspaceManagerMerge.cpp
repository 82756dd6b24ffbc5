#include "session/WorkspaceBatch.h"
#include "store/Clock.h"
#include "store/ContratStore.h"
#include "store/ContratVersion.h"
#include "store/DateEffetIso.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <algorithm>

namespace ravelune::store {
namespace {

QString userId() {
    return QString::fromLatin1(keys::userId);
}

// Thrown out of a save's unit to undo it: the stored record is newer than the case's version
// and the case knows their common version, so the two are merged instead.
struct NewerRecord {};

// The saved form of a stored record ({dateEffet, motoMode, content…}), or none.
std::optional<Json> formOf(const std::optional<Json>& record) {
    if (!record || !record->is_object())
        return std::nullopt;
    const auto data = record->find("data");
    if (data == record->end() || !data->is_object())
        return std::nullopt;
    return *data;
}

int versionOf(const std::optional<Json>& record) {
    return record ? contratVersion(*record).value_or(-1) : -1;
}

// A saved form's effect date, mode and content become the case's.
void takeForm(WorkspaceRecord& ws, Json form) {
    if (const auto date = form.find("dateEffet"); date != form.end()) {
        ws.dateEffet = dateEffetFromJson(*date);
        form.erase(date);
    } else {
        ws.dateEffet.reset();
    }
    if (const auto moto = form.find("motoMode"); moto != form.end()) {
        ws.motoMode = moto->is_boolean() && moto->get<bool>();
        form.erase(moto);
    } else {
        ws.motoMode = false;
    }
    ws.data = std::move(form);
}

} // namespace

Json savedFormOf(const WorkspaceRecord& ws) {
    Json saved = Json::object();
    saved["dateEffet"] = dateEffetToJson(ws.dateEffet);
    saved["motoMode"] = ws.motoMode;
    for (const auto& [member, value] : ws.data.items())
        saved[member] = value;
    return saved;
}

bool WorkspaceManager::hasCommonVersion(const WorkspaceRecord& ws) {
    return ws._sharing.base && ws._version && ws._sharing.baseVersion == *ws._version;
}

void WorkspaceManager::rememberBase(WorkspaceRecord& ws, Json form) {
    if (!ws._version)
        return;
    ws._sharing.base = std::move(form);
    ws._sharing.baseVersion = *ws._version;
}

void WorkspaceManager::noteSharing(const WorkspaceRecord& ws) {
    if (std::find(m_stateChanged.begin(), m_stateChanged.end(), ws.id) == m_stateChanged.end())
        m_stateChanged.push_back(ws.id);
}

ChangeElsewhere WorkspaceManager::changeAt(const WorkspaceRecord& ws, int version) const {
    // Who made it is known once the server told this save; a racing save found by this one's
    // is told just after, and the header then names them.
    if (ws._sharing.told && ws._sharing.told->version == version)
        return *ws._sharing.told;
    return {QString(), QString(), m_clock.nowMs(), version};
}

bool WorkspaceManager::writeContratIn(WorkspaceRecord& ws) {
    const Json mine = savedFormOf(ws);
    if (!hasCommonVersion(ws)) {
        const SavedContrat saved =
            m_contrats.saveContrat(userId(), ws.ref, mine, ws._version, ws._keepNext);
        if (saved.replacedNewer)
            setNotice(ws, WorkspaceNotice::OtherVersionKept);
        ws._sharing.merge.reset();
        ws._version = saved.version;
        ws._keepNext = KeepReason::None;
        rememberBase(ws, mine);
        return true;
    }
    // The usual save costs no more than before: only one that finds a newer record is undone
    // and merged.
    std::optional<SavedContrat> saved;
    try {
        m_contrats.transaction([&] {
            saved = m_contrats.saveContrat(userId(), ws.ref, mine, ws._version, ws._keepNext);
            if (saved->replacedNewer)
                throw NewerRecord{};
        });
    } catch (const NewerRecord&) {
        return mergeWithStoredIn(ws, mine);
    }
    ws._version = saved->version;
    ws._keepNext = KeepReason::None;
    rememberBase(ws, mine);
    return true;
}

bool WorkspaceManager::mergeWithStoredIn(WorkspaceRecord& ws, const Json& mine) {
    std::optional<Json> mergedForm;
    std::optional<SavedContrat> saved;
    int theirsVersion = -1;
    // One unit: the record read stays this save's until the merge is written over it.
    m_contrats.transaction([&] {
        const std::optional<Json> record = m_contrats.getContrat(userId(), ws.ref);
        const std::optional<Json> theirs = formOf(record);
        theirsVersion = versionOf(record);
        if (!theirs || theirsVersion <= *ws._version) {
            // Gone or damaged meanwhile: nothing to merge with, an ordinary save.
            saved = m_contrats.saveContrat(userId(), ws.ref, mine, ws._version, ws._keepNext);
            mergedForm = mine;
            return;
        }
        const std::map<QString, MergeSide> choices =
            ws._sharing.merge ? ws._sharing.merge->choices : std::map<QString, MergeSide>{};
        ContentMerge merge = mergeContent(*ws._sharing.base, mine, *theirs, choices);
        if (!merge.conflicts.empty()) {
            PendingMerge pending{
                *ws._sharing.base,           *theirs, theirsVersion, std::move(merge.conflicts),
                changeAt(ws, theirsVersion), choices};
            ws._sharing.merge = std::move(pending);
            return;
        }
        if (mine == *theirs) {
            mergedForm = *theirs;
            return;
        }
        // Both sides stay among the kept versions: the other's record is kept by this side's
        // save, and this side's content by the merge written over it.
        const SavedContrat own =
            m_contrats.saveContrat(userId(), ws.ref, mine, ws._version, ws._keepNext);
        saved =
            m_contrats.saveContrat(userId(), ws.ref, merge.merged, own.version, KeepReason::Merge);
        mergedForm = std::move(merge.merged);
    });
    if (!mergedForm) {
        setNotice(ws, WorkspaceNotice::ChoiceWaiting);
        noteSharing(ws);
        return false;
    }
    const bool tookTheirs = theirsVersion > *ws._version;
    ws._version = saved ? saved->version : theirsVersion;
    ws._keepNext = KeepReason::None;
    if (tookTheirs) {
        ws._sharing.taken = changeAt(ws, theirsVersion);
        ws._sharing.merge.reset();
        takeForm(ws, *mergedForm);
        noteContent(ws, kWholeWorkspace);
        setNotice(ws, WorkspaceNotice::None);
        noteSharing(ws);
    }
    rememberBase(ws, std::move(*mergedForm));
    return true;
}

void WorkspaceManager::contratSavedElsewhere(const QString& reference, int version,
                                             const QString& user, const QString& workstation,
                                             qint64 atMs) {
    Batch batch(*this);
    WorkspaceRecord* ws = workspaceWithReference(reference);
    if (!ws || !ws->_version)
        return;
    const ChangeElsewhere by{user, workstation, atMs, version};
    ws->_sharing.told = by;
    if (version <= *ws->_version) {
        // The case took that save already (its own save merged it): now it knows who made it.
        if (ws->_sharing.taken && ws->_sharing.taken->version == version &&
            ws->_sharing.taken->user.isEmpty()) {
            ws->_sharing.taken = by;
            noteSharing(*ws);
        }
        if (ws->_sharing.merge && ws->_sharing.merge->theirsVersion == version)
            ws->_sharing.merge->by = by;
        return;
    }
    if (ws->saveState == SaveState::Loading || ws->_loadFailed)
        return;
    if (ws->saveState == SaveState::Saved) {
        takeStoredIn(*ws);
        return;
    }
    // Without the common version the next save keeps the other record aside, as always.
    if (!isUnsaved(ws) || !hasCommonVersion(*ws))
        return;
    cancelTimer(ws->id);
    saveIn(*ws);
}

void WorkspaceManager::takeStoredIn(WorkspaceRecord& ws) {
    std::optional<Json> record;
    try {
        record = m_contrats.getContrat(userId(), ws.ref);
    } catch (const StoreError&) {
        // Unreadable now: the next announcement or save reads it again.
        return;
    }
    std::optional<Json> theirs = formOf(record);
    const int version = versionOf(record);
    if (!theirs || version <= *ws._version)
        return;
    ws._version = version;
    ws._sharing.taken = changeAt(ws, version);
    takeForm(ws, *theirs);
    rememberBase(ws, std::move(*theirs));
    setNotice(ws, WorkspaceNotice::None);
    noteSharing(ws);
    noteContent(ws, kWholeWorkspace);
    writeList();
}

void WorkspaceManager::setOpenElsewhere(const QString& reference, const QStringList& holders) {
    Batch batch(*this);
    WorkspaceRecord* ws = workspaceWithReference(reference);
    if (!ws || ws->_sharing.openElsewhere == holders)
        return;
    ws->_sharing.openElsewhere = holders;
    noteSharing(*ws);
}

void WorkspaceManager::settleMerge(WorkspaceRecord* ws,
                                   const std::map<QString, MergeSide>& choices) {
    Batch batch(*this);
    if (!isOpen(ws) || !ws->_sharing.merge)
        return;
    for (const auto& [path, side] : choices)
        ws->_sharing.merge->choices[path] = side;
    cancelTimer(ws->id);
    saveIn(*ws);
}

} // namespace ravelune::store
