/*
 * Reads and edits the corrections object inside a case's JSON data for the history forms. Reads go
 * through record() and treat missing or mistyped members as empty, while ensureRecord() creates
 * what a write needs. The single-value setters differ in what they count as no value, and all end
 * in put(), which skips a write that changes nothing. Claims are added and removed directly in
 * their list. Every effective edit ends in changed(), which marks the case dirty.
 */
#include "session/CorrectionsEditor.h"

#include "rules/FormatsFR.h"
#include "rules/LectureTexte.h"
#include "session/WorkspaceManager.h"
#include "store/ConfigStore.h"

#include <algorithm>
#include <span>

namespace ravelune::store {

namespace {

namespace sinistreKeys = correctionKeys::sinistre;

// Null when the member is absent or not an object. The pointer leads into ws.data, so it must not
// be kept across an edit.
const Json* record(const WorkspaceRecord& ws) {
    const auto it = ws.data.find(workspaceKeys::corrections);
    return it != ws.data.end() && it->is_object() ? &*it : nullptr;
}

// The record, created empty when it is missing or not an object.
Json& ensureRecord(WorkspaceRecord& ws) {
    // Indexing by key throws on JSON that is neither null nor an object, so data of another type
    // is replaced first.
    if (!ws.data.is_object())
        ws.data = Json::object();
    Json& corrections = ws.data[workspaceKeys::corrections];
    if (!corrections.is_object())
        corrections = Json::object();
    return corrections;
}

QString texteDe(const Json& objet, const char* key) {
    const auto it = objet.find(key);
    return it != objet.end() && it->is_string()
               ? rules::lecture::depuisUtf8(it->get_ref<const std::string&>())
               : QString();
}

bool contient(std::span<const std::u16string_view> liste, const QString& texte) {
    return std::any_of(liste.begin(), liste.end(),
                       [&texte](std::u16string_view t) { return QStringView(t) == texte; });
}

} // namespace

bool CorrectionsEditor::porteResp(const QString& type) {
    return contient(TYPES_AVEC_RESP, type);
}

QStringList CorrectionsEditor::typesSinistre() {
    QStringList types;
    for (std::u16string_view type : TYPES_SINISTRE)
        types << QStringView(type).toString();
    return types;
}

QString CorrectionsEditor::value(const WorkspaceRecord& ws, const char* key) {
    const Json* corrections = record(ws);
    return corrections ? texteDe(*corrections, key) : QString();
}

std::vector<CorrectionsEditor::SinistreLu> CorrectionsEditor::sinistres(const WorkspaceRecord& ws,
                                                                        const char* listKey) {
    std::vector<SinistreLu> lus;
    const Json* corrections = record(ws);
    if (!corrections)
        return lus;
    const auto liste = corrections->find(listKey);
    if (liste == corrections->end() || !liste->is_array())
        return lus;
    for (std::size_t i = 0; i < liste->size(); ++i) {
        const Json& entree = (*liste)[i];
        if (!entree.is_object())
            continue;
        // Without a stored text resp stays null, which keeps "no responsibility" distinct from an
        // empty text. Only the boolean true sets retire.
        const auto resp = entree.find(sinistreKeys::resp);
        const auto retire = entree.find(sinistreKeys::retire);
        // The index is the position in the stored list, as delSinistre expects, not the position
        // in this result: if entry 1 of three is not an object, the result carries indexes 0 and
        // 2.
        lus.push_back({static_cast<int>(i),
                       {texteDe(entree, sinistreKeys::type), texteDe(entree, sinistreKeys::date),
                        resp != entree.end() && resp->is_string()
                            ? std::optional(texteDe(entree, sinistreKeys::resp))
                            : std::nullopt,
                        retire != entree.end() && retire->is_boolean() && retire->get<bool>()}});
    }
    return lus;
}

rules::Antecedents CorrectionsEditor::antecedents(const WorkspaceRecord& ws,
                                                  const ConfigStore& config) {
    static const Json kAbsent;
    const auto periodes = ws.data.find(workspaceKeys::periodes);
    const Json* corrections = record(ws);
    const RiMois fenetres = config.cfgRiMois();
    const FriseConfig frise = config.cfgFrise();
    return rules::calcAntecedents(periodes != ws.data.end() ? *periodes : kAbsent,
                                  corrections ? *corrections : kAbsent, ws.dateEffet, ws.motoMode,
                                  {fenetres.autoMois, fenetres.motoMois, frise.interruptionMois},
                                  rules::DureesFrise([frise] { return frise.reliquatJours; }));
}

void CorrectionsEditor::setTriBtn(WorkspaceRecord& ws, const char* key,
                                  const QString& value) const {
    // Either branch differs from what is stored, so put() finds a change and each press marks the
    // case dirty.
    put(ws, key, holds(ws, key, value) ? std::nullopt : std::optional(value));
}

void CorrectionsEditor::setSelect(WorkspaceRecord& ws, const char* key,
                                  const QString& value) const {
    put(ws, key, value.isEmpty() ? std::nullopt : std::optional(value));
}

// Only the blank test uses the trimmed text: "12 " is stored with its space, so the record does
// not alter what is being typed. Trimming is left to normalizeValue().
void CorrectionsEditor::setInput(WorkspaceRecord& ws, const char* key, const QString& text) const {
    put(ws, key, text.trimmed().isEmpty() ? std::nullopt : std::optional(text));
}

QString CorrectionsEditor::normalizeValue(const QString& text, CorrKind kind) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    switch (kind) {
    case CorrKind::Date: {
        const rules::DateOpt date = rules::FormatsFR::parseDateFR(trimmed);
        return date ? rules::FormatsFR::formatDateFR(date) : trimmed;
    }
    case CorrKind::Plaque:
        return rules::FormatsFR::normalizePlaque(trimmed);
    case CorrKind::Crm:
        return rules::FormatsFR::normalizeCRM(trimmed);
    case CorrKind::Text:
        break;
    }
    return trimmed;
}

void CorrectionsEditor::addSinistre(WorkspaceRecord& ws, const char* listKey,
                                    const SinistreSaisi& entry) const {
    // There is no test for duplicates here, unlike put(): an entry equal to an existing one is
    // appended too.
    Json& liste = ensureRecord(ws)[listKey];
    if (!liste.is_array())
        liste = Json::array();
    Json entree = Json::object();
    entree[sinistreKeys::type] = entry.type.toStdString();
    entree[sinistreKeys::date] = entry.date.toStdString();
    // The resp key is written even without a responsibility, as null, whereas retire is written
    // only when true; sinistres() reads its absence as false.
    entree[sinistreKeys::resp] = entry.resp ? Json(entry.resp->toStdString()) : Json();
    if (entry.retire)
        entree[sinistreKeys::retire] = true;
    liste.push_back(std::move(entree));
    changed(ws);
}

void CorrectionsEditor::delSinistre(WorkspaceRecord& ws, const char* listKey, int index) const {
    // Looked up without ensureRecord(), so a call with nothing to remove neither creates a record
    // nor marks the case dirty.
    const auto corrections = ws.data.find(workspaceKeys::corrections);
    if (corrections == ws.data.end() || !corrections->is_object())
        return;
    const auto liste = corrections->find(listKey);
    if (liste == corrections->end() || !liste->is_array() || index < 0 ||
        index >= static_cast<int>(liste->size()))
        return;
    // Later entries move down by one: after removing index 1 of 0 to 2, the old 2 is the new 1.
    // Indexes read earlier from sinistres() are then out of date.
    liste->erase(liste->begin() + index);
    changed(ws);
}

QString CorrectionsEditor::antecTab(const WorkspaceRecord& ws) {
    return ws._antecTab == QLatin1String("moto") ? ws._antecTab : QStringLiteral("auto");
}

void CorrectionsEditor::setAntecTab(WorkspaceRecord& ws, const QString& tab) {
    ws._antecTab = tab == QLatin1String("moto") ? tab : QStringLiteral("auto");
}

bool CorrectionsEditor::holds(const WorkspaceRecord& ws, const char* key,
                              const std::optional<QString>& value) {
    const Json* corrections = record(ws);
    const auto it = corrections ? corrections->find(key) : Json::const_iterator();
    if (!corrections || it == corrections->end())
        return !value;
    // A key holding something other than text, null included, matches neither a text nor an absent
    // value, so put() replaces or removes it.
    return value && it->is_string() && texteDe(*corrections, key) == *value;
}

void CorrectionsEditor::put(WorkspaceRecord& ws, const char* key,
                            const std::optional<QString>& value) const {
    // Nothing changes, nothing is written: leaving a field as it was saves no new version.
    if (holds(ws, key, value))
        return;
    // A removal gets this far only when the key exists, so a record is created only for a value to
    // store.
    Json& corrections = ensureRecord(ws);
    if (value)
        corrections[key] = value->toStdString();
    else
        corrections.erase(key);
    changed(ws);
}

void CorrectionsEditor::changed(WorkspaceRecord& ws) const {
    m_manager.markDirty(&ws, WorkspaceSection::Corrections);
}

} // namespace ravelune::store
