#pragma once

#include <QString>
#include <optional>

namespace ravelune::store {

class WorkspaceManager;
struct WorkspaceRecord;

// The operations of a case panel's header on its case: the reference, the effect date, the
// motorcycle mode and the explicit save. It keeps no case data; the header reads the record to
// show it and changes it only through here.
class WorkspaceEditor final {
public:
    explicit WorkspaceEditor(WorkspaceManager& manager) : m_manager(manager) {}

    // What leaving the reference field did. Unless committed, the text stays in the field as
    // typed (a draft of the case) and the case is as it was.
    enum class ReferenceOutcome {
        Committed,      // the case under that reference was loaded or created, or (blank) reset
        ShownElsewhere, // another tab holds the reference: that tab is now the active one
        NeedsChoice,    // a stored case holds it and this new case holds typed work: ask the
                        // broker (openStoredContrat, carryIntoStoredContrat, or nothing)
        Left,           // nothing decided: the case is not the one shown any more (its field
                        // lost the focus to another tab), or the field was left again, its
                        // text untouched, while the tab it was sent to still holds it
    };
    struct ReferenceCommit {
        ReferenceOutcome outcome = ReferenceOutcome::Committed;
        QString reference; // the text as a reference (trimmed, upper-cased)
    };
    // The reference field was left with this text.
    ReferenceCommit commitReference(WorkspaceRecord& ws, const QString& typed) const;
    // "Ouvrir l'affaire enregistrée": the stored case opens in its own tab (or its open tab is
    // activated); this case keeps its work and the text as typed. False when no tab could be
    // opened.
    bool openStoredContrat(WorkspaceRecord& ws, const QString& reference) const;
    // "Y reporter la saisie": the case takes the reference and its work becomes the stored
    // case's new version, the record it replaces kept among the previous versions. False when
    // the record could not be read (the case stays as it was).
    bool carryIntoStoredContrat(WorkspaceRecord& ws, const QString& reference) const;

    struct DateCommit {
        QString shown;      // what the field shows afterwards
        bool error = false; // unreadable: the previous date was kept
    };
    // The effect-date field was left: a blank text clears the date, a readable one sets it,
    // anything else keeps the previous date.
    DateCommit commitDateEffet(WorkspaceRecord& ws, const QString& typed) const;

    // The two fields above: what is typed and not committed yet is kept as a draft of the case
    // (dropped by their commit), so that a kill does not lose it.
    enum class Field { Reference, DateEffet };
    void keepDraft(WorkspaceRecord& ws, Field field, const QString& typed) const;
    // The field's draft, shown in place of the stored value until it is committed.
    static std::optional<QString> draft(const WorkspaceRecord& ws, Field field);

    void toggleMoto(WorkspaceRecord& ws) const;
    // "Sauvegarder": the case is written now, whatever its state.
    void saveNow(WorkspaceRecord& ws) const;

private:
    WorkspaceManager& m_manager;
};

} // namespace ravelune::store
