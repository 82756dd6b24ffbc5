#pragma once

#include <QString>
#include <optional>

namespace ravelune::store {

class WorkspaceManager;
struct WorkspaceRecord;

// The operations of a case panel's header on its case: the reference, the effect date, the
// motorcycle mode and the explicit save. It keeps no case data; the header reads the record to
// show it and changes it only through here.
class CaseEditor final {
public:
    explicit CaseEditor(WorkspaceManager& manager) : m_manager(manager) {}

    // The reference field was left with this text: the case under that reference is loaded,
    // created or (blank text) the case is reset.
    void commitReference(WorkspaceRecord& ws, const QString& typed) const;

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
