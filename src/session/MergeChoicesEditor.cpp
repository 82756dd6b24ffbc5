/*
 * Presents the conflicts of a case's pending merge as labelled rows, collects a side for each, and
 * gives the result to the manager. The conflicts stay in the case's record and are read afresh on
 * each call; only the choices made so far are held here, by conflict path. rows() joins the two,
 * and apply() sends one side per row to settleMerge. The static functions turn paths and JSON
 * values into the French texts shown.
 */
#include "session/MergeChoicesEditor.h"

#include "rules/CorrectionsCles.h"
#include "rules/FormatsFR.h"
#include "session/WorkspaceManager.h"
#include "store/DateEffetIso.h"
#include "store/WorkspaceData.h"

#include <QStringList>
#include <utility>

namespace ravelune::store {
namespace {

namespace ck = rules::correctionKeys;

// The names the history forms give their values.
QString formLabel(const QString& key) {
    static const std::map<QString, QString> labels{
        {QString::fromLatin1(ck::nomSouscripteur), QStringLiteral("Nom")},
        {QString::fromLatin1(ck::dateNaissance), QStringLiteral("Naissance")},
        {QString::fromLatin1(ck::datePermis), QStringLiteral("Permis")},
        {QString::fromLatin1(ck::datePermisAuto), QStringLiteral("Permis auto")},
        {QString::fromLatin1(ck::datePermisMoto), QStringLiteral("Permis moto")},
        {QString::fromLatin1(ck::typePermis), QStringLiteral("Type de permis")},
        {QString::fromLatin1(ck::typePermisMoto), QStringLiteral("Type de permis moto")},
        {QString::fromLatin1(ck::originePermis), QStringLiteral("Origine permis")},
        {QString::fromLatin1(ck::originePermisMoto), QStringLiteral("Origine permis moto")},
        {QString::fromLatin1(ck::crmDeclare), QStringLiteral("CRM déclaré")},
        {QString::fromLatin1(ck::crmDeclareMoto), QStringLiteral("CRM déclaré moto")},
        {QString::fromLatin1(ck::dateNonAssurance), QStringLiteral("PAD")},
        {QString::fromLatin1(ck::dateNonAssuranceMoto), QStringLiteral("PAD moto")},
        {QString::fromLatin1(ck::resiliation), QStringLiteral("Résiliation")},
        {QString::fromLatin1(ck::immatriculation), QStringLiteral("Immatriculation")},
        {QString::fromLatin1(ck::puissanceFiscale), QStringLiteral("Puissance fisc.")},
        {QString::fromLatin1(ck::categorieVehicule), QStringLiteral("Catégorie")},
        {QString::fromLatin1(ck::cylindree), QStringLiteral("Cylindrée")},
        {QString::fromLatin1(ck::usage2roues), QStringLiteral("Usage")},
    };
    // A key without a label is shown under its stored name, so a new correction field still gets a
    // row.
    const auto it = labels.find(key);
    return it == labels.end() ? key : it->second;
}

QString text(const Json& object, const char* member) {
    const auto it = object.find(member);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

// Blank parts are dropped before joining, so no separator is left hanging beside a missing value.
QString joined(const QStringList& parts, const QString& separator) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    }
    return kept.join(separator);
}

} // namespace

MergeChoicesEditor::MergeChoicesEditor(WorkspaceManager& manager, QString wsId)
    : m_manager(manager), m_wsId(std::move(wsId)) {}

// The case is looked up by its identifier each time instead of being held by pointer; callers have
// to handle a null result.
const WorkspaceRecord* MergeChoicesEditor::ws() const {
    return m_manager.getWs(m_wsId);
}

bool MergeChoicesEditor::waiting() const {
    const WorkspaceRecord* record = ws();
    return record && record->_sharing.merge && !record->_sharing.merge->conflicts.empty();
}

QString MergeChoicesEditor::otherUser() const {
    const WorkspaceRecord* record = ws();
    return record && record->_sharing.merge ? record->_sharing.merge->by.user : QString();
}

QString MergeChoicesEditor::theirsTitle() const {
    const QString user = otherUser();
    return user.isEmpty() ? QStringLiteral("Sur l'autre poste") : QStringLiteral("Par ") + user;
}

std::vector<ConflictRow> MergeChoicesEditor::rows() const {
    std::vector<ConflictRow> rows;
    if (!waiting())
        return rows;
    // The chain of dereferences relies on waiting() having just found the record and its merge.
    for (const FieldConflict& conflict : ws()->_sharing.merge->conflicts) {
        ConflictRow row{conflict.path, fieldLabel(conflict.path),
                        valueText(conflict.path, conflict.mine),
                        valueText(conflict.path, conflict.theirs)};
        // A conflict nobody has chosen for keeps the default side of ConflictRow, and apply()
        // sends that side.
        if (const auto chosen = m_choices.find(conflict.path); chosen != m_choices.end())
            row.choice = chosen->second;
        rows.push_back(std::move(row));
    }
    return rows;
}

void MergeChoicesEditor::choose(const QString& path, MergeSide side) {
    m_choices[path] = side;
}

void MergeChoicesEditor::apply() {
    std::map<QString, MergeSide> choices;
    // Built from the rows rather than from m_choices, so every conflict listed now gets a side,
    // and a choice whose path is no longer in conflict is left out.
    for (const ConflictRow& row : rows())
        choices[row.path] = row.choice;
    // Must come after rows() has read the choices. Paths name positions, so a choice kept past
    // this merge could settle an unrelated conflict at the same path in a later one.
    m_choices.clear();
    m_manager.settleMerge(m_manager.getWs(m_wsId), choices);
}

QString MergeChoicesEditor::fieldLabel(const QString& path) {
    // Splitting yields at least one part even for an empty path, so front() is valid.
    const QStringList parts = path.split(u'/');
    const QString& head = parts.front();
    // Positions count from 0 in paths and from 1 on screen: "periodes/3" becomes "Période 4".
    // Callers check first that the part exists, since a missing one would read as 1.
    auto position = [&](int at) { return QString::number(parts.value(at).toInt() + 1); };
    if (head == QLatin1String(workspaceKeys::commentaire))
        return QStringLiteral("Commentaire");
    if (head == QLatin1String("dateEffet"))
        return QStringLiteral("Date d'effet");
    if (head == QLatin1String("motoMode"))
        return QStringLiteral("Mode moto");
    // The path has no position when the lists could not be merged row by row, for example when one
    // side has no list; the whole list is then a single conflict.
    if (head == QLatin1String(workspaceKeys::periodes))
        return parts.size() > 1 ? QStringLiteral("Période ") + position(1)
                                : QStringLiteral("Périodes");
    if (head == QLatin1String(workspaceKeys::corrections) && parts.size() > 1) {
        if (parts[1] == QLatin1String(ck::sinistresSaisis))
            return parts.size() > 2 ? QStringLiteral("Sinistre ") + position(2)
                                    : QStringLiteral("Sinistres");
        if (parts[1] == QLatin1String(ck::sinistresSaisisMoto))
            return parts.size() > 2 ? QStringLiteral("Sinistre moto ") + position(2)
                                    : QStringLiteral("Sinistres moto");
        return formLabel(parts[1]);
    }
    // Also reached by "corrections" alone, which is the path when one side has no corrections
    // object and the record conflicts as a whole.
    return path;
}

QString MergeChoicesEditor::valueText(const QString& path, const Json& value) {
    const QString empty = QStringLiteral("(vide)");
    if (value.is_null())
        return empty;
    // Tested before the general string case, which would show the stored form of the date instead
    // of the French one.
    if (path == QLatin1String("dateEffet")) {
        const QString date = rules::FormatsFR::formatDateFR(dateEffetFromJson(value));
        return date.isEmpty() ? empty : date;
    }
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("oui") : QStringLiteral("non");
    if (value.is_string()) {
        const QString string = QString::fromStdString(value.get<std::string>());
        return string.trimmed().isEmpty() ? empty : string;
    }
    if (value.is_object() && path.startsWith(QLatin1String(workspaceKeys::periodes))) {
        // With only a start date, dates is that date without the arrow. A row whose type, dates
        // and indicatif are all blank shows as "(vide)".
        const QString dates =
            joined({text(value, "debut"), text(value, "fin")}, QStringLiteral(" → "));
        const QString shown =
            joined({text(value, "type"), dates, text(value, "indicatif")}, QStringLiteral(" · "));
        return shown.isEmpty() ? empty : shown;
    }
    // Matching on part of the path covers both the car and the motorcycle claims lists.
    if (value.is_object() && path.contains(QLatin1String("sinistres"))) {
        const QString shown =
            joined({text(value, ck::sinistre::type), text(value, ck::sinistre::date),
                    text(value, ck::sinistre::resp)},
                   QStringLiteral(" · "));
        return shown.isEmpty() ? empty : shown;
    }
    // What has no wording of its own, such as a number or a whole list in conflict, is shown as
    // JSON text.
    return QString::fromStdString(value.dump());
}

} // namespace ravelune::store
