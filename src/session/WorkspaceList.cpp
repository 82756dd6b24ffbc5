/*
 * Turns the open cases into the stored JSON text and back. Writing joins one entryText per case in
 * listText, followed, in a merge, by the entries of other windows; reading builds a record per
 * entry with readEntry, then repairs the identifiers once the whole list is known. Members of the
 * wrong type fall back to a default, so one damaged value does not lose the list. Unsaved content
 * of a case with a reference comes back in _pendingData, apart from its data, until the case is
 * loaded.
 */
#include "session/WorkspaceList.h"

#include "store/DateEffetIso.h"
#include "store/JsonObjectText.h"
#include "store/WorkspaceData.h"

#include <algorithm>
#include <set>

namespace ravelune::store {
namespace {

std::string entryText(const WorkspaceRecord& ws) {
    ObjectTextBuilder entry;
    entry.add("id", dumpCompact(Json(ws.id.toStdString())));
    entry.add("label", dumpCompact(Json(ws.label.toStdString())));
    entry.add("ref", dumpCompact(Json(ws.ref.toStdString())));
    entry.add("dateEffet", dumpCompact(dateEffetToJson(ws.dateEffet)));
    entry.add("motoMode", ws.motoMode ? "true" : "false");
    entry.add("modeAN", ws.modeAN ? "true" : "false");
    entry.add("lastActivated", std::to_string(ws.lastActivated));
    // Only unsaved content is written, here or as pendingData below; that of a saved case is in
    // the contract store.
    if (ws.ref.isEmpty() && ws.saveState == SaveState::Local)
        entry.add("localData", dumpCompact(ws.data));
    // A record that could not be read may count as unsaved with nothing typed in it; its data must
    // not return at the next start as pending work.
    if (!ws.ref.isEmpty() && isUnsaved(&ws) && holdsTypedContent(ws))
        entry.add("pendingData", dumpCompact(ws.data));
    // With the version it was edited from, a restart's save merges rather than sets aside.
    if (!ws.ref.isEmpty() && isUnsaved(&ws) && holdsTypedContent(ws) && ws._sharing.base &&
        ws._version && ws._sharing.baseVersion == *ws._version)
        entry.add("pendingBase",
                  dumpCompact(Json{{"version", *ws._version}, {"form", *ws._sharing.base}}));
    if (!ws.drafts.empty()) {
        Json drafts = Json::object();
        for (const auto& [field, text] : ws.drafts)
            drafts[field.toStdString()] = text.toStdString();
        entry.add("drafts", dumpCompact(drafts));
    }
    return entry.finish();
}

// A missing member, null or another type gives an empty string, so callers cannot tell these from
// a stored empty text.
QString textMember(const Json& entry, const char* name) {
    const auto it = entry.find(name);
    if (it == entry.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

bool boolMember(const Json& entry, const char* name) {
    const auto it = entry.find(name);
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

qint64 numberMember(const Json& entry, const char* name) {
    const auto it = entry.find(name);
    if (it == entry.end() || !it->is_number())
        return 0;
    const double value = it->get<double>();
    // Out-of-range or fractional values are clamped to a whole number of milliseconds.
    if (!(value > -9.0e15 && value < 9.0e15))
        return 0;
    // The cast drops the fraction, 1500.9 giving 1500, while 1e16 has already given 0. Within the
    // limit whole numbers are exact in a double, and the cast cannot overflow.
    return static_cast<qint64>(value);
}

// The pointer leads into `entry` and is valid only while that object lives unchanged.
const Json* objectMember(const Json& entry, const char* name) {
    const auto it = entry.find(name);
    return it != entry.end() && it->is_object() ? &*it : nullptr;
}

std::unique_ptr<WorkspaceRecord> readEntry(const Json& entry) {
    auto ws = std::make_unique<WorkspaceRecord>();
    ws->id = textMember(entry, "id");
    const QString label = textMember(entry, "label");
    ws->label = label.isEmpty() ? QStringLiteral("Nouveau") : label;
    ws->ref = textMember(entry, "ref");
    const auto date = entry.find("dateEffet");
    ws->dateEffet = date != entry.end() ? dateEffetFromJson(*date) : std::nullopt;
    ws->_urlDate = ws->dateEffet;
    ws->motoMode = boolMember(entry, "motoMode");
    ws->modeAN = boolMember(entry, "modeAN");
    ws->lastActivated = numberMember(entry, "lastActivated");
    const Json* localData = objectMember(entry, "localData");
    if (ws->ref.isEmpty() && localData) {
        ws->saveState = SaveState::Local;
        ws->data = *localData;
    } else {
        // For a case with a reference, Empty means only that nothing is loaded yet.
        // expiredAtRestore therefore looks at _pendingData, not at this state, to learn whether
        // work would be lost.
        ws->saveState = SaveState::Empty;
        if (const Json* pending = objectMember(entry, "pendingData"))
            ws->_pendingData = *pending;
        const Json* base = objectMember(entry, "pendingBase");
        // The base is of use only beside pending content, and only with both its parts. Checking
        // "form" here also matters for the read below: operator[] on a const object needs the key
        // to exist.
        if (ws->_pendingData && base && objectMember(*base, "form")) {
            if (const auto version = base->find("version");
                version != base->end() && version->is_number_integer())
                ws->_sharing.restoredBase.emplace(version->get<int>(), (*base)["form"]);
        }
    }
    if (const Json* drafts = objectMember(entry, "drafts")) {
        for (const auto& [field, text] : drafts->items()) {
            if (text.is_string())
                ws->drafts[QString::fromStdString(field)] =
                    QString::fromStdString(text.get<std::string>());
        }
    }
    // Set after localData is copied into data, which would otherwise bring the stored value back.
    ws->data[workspaceKeys::validationHidden] = false;
    return ws;
}

std::string listText(qint64 counter, const QString& activeId, const WorkspaceList& workspaces,
                     const std::vector<std::string>& otherEntries) {
    std::string list = "[";
    for (const auto& ws : workspaces) {
        // Anything beyond the opening bracket means an entry is already in. The second loop tests
        // the same way, so with no case of this window the first other entry gets no comma either.
        if (list.size() > 1)
            list += ',';
        list += entryText(*ws);
    }
    for (const std::string& entry : otherEntries) {
        if (list.size() > 1)
            list += ',';
        list += entry;
    }
    list += ']';
    ObjectTextBuilder text;
    text.add("counter", std::to_string(counter));
    // A null reads back as an empty text, and readWorkspaceList then takes the first case.
    text.add("activeId",
             activeId.isEmpty() ? std::string("null") : dumpCompact(Json(activeId.toStdString())));
    text.add("workspaces", list);
    return text.finish();
}

} // namespace

std::string workspaceListText(qint64 counter, const QString& activeId,
                              const WorkspaceList& workspaces) {
    return listText(counter, activeId, workspaces, {});
}

// Unreadable text counts as 0, so the larger-of-two in nextId keeps the window's own counter.
qint64 storedListCounter(std::string_view text) {
    const auto parsed = parseJson(text);
    return parsed && parsed->is_object() ? numberMember(*parsed, "counter") : 0;
}

MergedWorkspaceList mergedWorkspaceListText(std::string_view storedText, qint64 counter,
                                            const QString& activeId,
                                            const WorkspaceList& workspaces,
                                            const std::set<QString>& closedHere) {
    std::vector<std::string> otherEntries;
    const auto stored = parseJson(storedText);
    if (stored && stored->is_object()) {
        // With 7 here and 9 stored, 9 is written and returned; a caller going on from 7 could hand
        // out ws_8 a second time.
        counter = std::max(counter, numberMember(*stored, "counter"));
        std::set<QString> ownIds;
        for (const auto& ws : workspaces)
            ownIds.insert(ws->id);
        const auto entries = stored->find("workspaces");
        if (entries != stored->end() && entries->is_array()) {
            for (const Json& entry : *entries) {
                if (!entry.is_object())
                    continue;
                const QString id = textMember(entry, "id");
                // The stored text may still list a case closed here, and without closedHere it
                // would come back. An entry without identifier cannot be matched to a window and
                // is left out.
                if (!id.isEmpty() && !ownIds.count(id) && !closedHere.count(id))
                    otherEntries.push_back(dumpCompact(entry));
            }
        }
    }
    return {listText(counter, activeId, workspaces, otherEntries), counter, !otherEntries.empty()};
}

std::optional<StoredWorkspaceList> readWorkspaceList(std::string_view text) {
    const auto parsed = parseJson(text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const auto entries = parsed->find("workspaces");
    if (entries == parsed->end() || !entries->is_array() || entries->empty())
        return std::nullopt;

    StoredWorkspaceList list;
    list.counter = numberMember(*parsed, "counter");
    std::set<QString> ids;
    for (const Json& entry : *entries) {
        if (!entry.is_object())
            continue;
        auto ws = readEntry(entry);
        // The first holder keeps a repeated identifier. New ones wait until every entry is read,
        // since a later entry may hold the number the counter would give.
        if (ws->id.isEmpty() || ids.count(ws->id))
            ws->id.clear();
        else
            ids.insert(ws->id);
        list.workspaces.push_back(std::move(ws));
    }
    // Identifiers for entries that had none, never reusing one in the list.
    for (auto& ws : list.workspaces) {
        // With counter 2 and entries ws_1, ws_1, ws_3, the second tries ws_3, finds it taken and
        // becomes ws_4; the counter returned is 4.
        while (ws->id.isEmpty()) {
            const QString id = QStringLiteral("ws_") + QString::number(++list.counter);
            if (!ids.count(id)) {
                ws->id = id;
                ids.insert(id);
            }
        }
    }
    // An array holding no object passes the first check but yields no record, and front() below
    // needs one.
    if (list.workspaces.empty())
        return std::nullopt;

    const QString storedActive = textMember(*parsed, "activeId");
    list.activeId = list.workspaces.front()->id;
    for (const auto& ws : list.workspaces) {
        if (!storedActive.isEmpty() && ws->id == storedActive)
            list.activeId = storedActive;
    }
    return list;
}

} // namespace ravelune::store
