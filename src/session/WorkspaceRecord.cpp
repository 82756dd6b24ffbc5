/*
 * Answers questions about a case's state and content without changing the case. The checks that
 * take a pointer answer false for null, so a missing case is neither unsaved nor safe to close.
 * Two of them look for input with different measures: hasAnyInput counts a reference, while
 * hasTypedWork leaves it out and looks instead at more cells and at the corrections.
 */
#include "session/WorkspaceRecord.h"

#include "store/WorkspaceData.h"

namespace ravelune::store {
namespace {

bool hasText(const Json& object, const char* member) {
    const auto it = object.find(member);
    return it != object.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// Stricter than hasText: a text of spaces only passes there and fails here.
bool hasNonBlankText(const Json& object, const char* member) {
    const auto it = object.find(member);
    return it != object.end() && it->is_string() &&
           !QString::fromStdString(it->get<std::string>()).trimmed().isEmpty();
}

// A value the broker typed: a text not blank, a list not empty, a box ticked, a number.
bool isTypedValue(const Json& value) {
    if (value.is_string())
        return !QString::fromStdString(value.get<std::string>()).trimmed().isEmpty();
    // Only the size counts: a list holding one empty text is a typed value.
    if (value.is_array() || value.is_object())
        return !value.empty();
    if (value.is_boolean())
        return value.get<bool>();
    // Zero is a typed value; null is not.
    return value.is_number();
}

bool hasTypedRow(const Json& periodes) {
    if (!periodes.is_array())
        return false;
    for (const Json& row : periodes) {
        if (!row.is_object())
            continue;
        for (const char* cell :
             {rules::periodes::DEBUT, rules::periodes::FIN, rules::periodes::INDICATIF,
              rules::periodes::ECHEANCE, rules::periodes::IMMAT}) {
            // One filled cell is enough, so a row holding nothing but IMMAT counts here although
            // hasAnyInput passes over it.
            if (hasText(row, cell))
                return true;
        }
    }
    return false;
}

} // namespace

QString saveStateName(SaveState state) {
    switch (state) {
    case SaveState::Empty:
        return QStringLiteral("empty");
    case SaveState::Local:
        return QStringLiteral("local");
    case SaveState::Loading:
        return QStringLiteral("loading");
    case SaveState::Saved:
        return QStringLiteral("saved");
    case SaveState::Dirty:
        return QStringLiteral("dirty");
    case SaveState::Error:
        return QStringLiteral("error");
    }
    // Reached only by a value outside the cases above.
    return {};
}

bool hasAnyInput(const WorkspaceRecord* ws) {
    if (!ws)
        return false;
    // Either one settles it before the content is looked at, even when data is not an object.
    if (!ws->ref.isEmpty() || ws->dateEffet)
        return true;
    if (!ws->data.is_object())
        return false;
    if (hasNonBlankText(ws->data, workspaceKeys::commentaire))
        return true;
    const auto periodes = ws->data.find(workspaceKeys::periodes);
    if (periodes == ws->data.end() || !periodes->is_array())
        return false;
    for (const Json& row : *periodes) {
        if (row.is_object() &&
            (hasText(row, rules::periodes::DEBUT) || hasText(row, rules::periodes::FIN) ||
             hasText(row, rules::periodes::INDICATIF)))
            return true;
    }
    return false;
}

// A case with a reference and no other input gives false here and true in hasAnyInput.
bool hasTypedWork(const WorkspaceRecord* ws) {
    if (!ws)
        return false;
    if (ws->dateEffet)
        return true;
    if (!ws->data.is_object())
        return false;
    if (hasNonBlankText(ws->data, workspaceKeys::commentaire))
        return true;
    if (const auto periodes = ws->data.find(workspaceKeys::periodes);
        periodes != ws->data.end() && hasTypedRow(*periodes))
        return true;
    const auto corrections = ws->data.find(workspaceKeys::corrections);
    if (corrections == ws->data.end() || !corrections->is_object())
        return false;
    // Corrections of false and blank text are no work; a single 0 among them is.
    for (const auto& [field, value] : corrections->items()) {
        if (isTypedValue(value))
            return true;
    }
    return false;
}

// Saved counts only with a reference. Local is refused as well, though isUnsaved does not report
// it.
bool isSafeToClose(const WorkspaceRecord* ws) {
    if (!ws)
        return false;
    return ws->saveState == SaveState::Empty ||
           (ws->saveState == SaveState::Saved && !ws->ref.isEmpty());
}

bool isUnsaved(const WorkspaceRecord* ws) {
    return ws && (ws->saveState == SaveState::Dirty || ws->saveState == SaveState::Error);
}

// Unless the load failed, the answer is true even for empty data. After a failed load, one member
// besides validationHidden is enough, whatever its value.
bool holdsTypedContent(const WorkspaceRecord& ws) {
    if (!ws._loadFailed)
        return true;
    for (const auto& [member, value] : ws.data.items()) {
        if (member != workspaceKeys::validationHidden)
            return true;
    }
    return false;
}

// No value means there is no draft for the field; a draft left empty comes back as an empty
// string, so callers can tell the two apart.
std::optional<QString> draftOf(const WorkspaceRecord& ws, const QString& field) {
    const auto it = ws.drafts.find(field);
    if (it == ws.drafts.end())
        return std::nullopt;
    return it->second;
}

} // namespace ravelune::store
