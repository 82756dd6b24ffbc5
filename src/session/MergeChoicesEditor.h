#pragma once

#include "session/ContentMerge.h"

#include <QString>
#include <map>
#include <vector>

namespace ravelune::store {

class WorkspaceManager;
struct WorkspaceRecord;

// One field that another workstation and this one both changed, as the broker reads it.
struct ConflictRow {
    QString path;   // the field's path in the merge (FieldConflict::path)
    QString label;  // "Commentaire", "Période 2", "CRM déclaré", "Sinistre 1"…
    QString mine;   // this workstation's value, as text
    QString theirs; // the other workstation's value, as text
    MergeSide choice = MergeSide::Mine;
};

// What the conflict panel shows and does for one case: the fields that clash, a choice for
// each (this workstation's value until the broker picks the other), and applying them. The
// panel only draws these rows and calls back; the manager makes and saves the merge.
class MergeChoicesEditor {
public:
    MergeChoicesEditor(WorkspaceManager& manager, QString wsId);

    // Whether the case waits for choices (its rows are then those of the latest other save).
    bool waiting() const;
    // Who made the other save: their user name, or empty when not known.
    QString otherUser() const;
    // Column title of the other side: "Par {utilisateur}", or "Sur l'autre poste".
    QString theirsTitle() const;
    std::vector<ConflictRow> rows() const;
    void choose(const QString& path, MergeSide side);
    // The choices go to the manager, which merges and saves; conflicts a newer save brought
    // meanwhile stay waiting (waiting() then stays true).
    void apply();

    // The field of a path as the broker names it.
    static QString fieldLabel(const QString& path);
    // A field's value as the broker reads it: a date as "JJ/MM/AAAA", a period as its dates,
    // a claim as its type, date and responsibility, nothing as "(vide)".
    static QString valueText(const QString& path, const Json& value);

private:
    const WorkspaceRecord* ws() const;

    WorkspaceManager& m_manager;
    QString m_wsId;
    std::map<QString, MergeSide> m_choices;
};

} // namespace ravelune::store
