#pragma once

#include "rules/DureesFrise.h"
#include "rules/FormatsFR.h"
#include "rules/Json.h"
#include "rules/PeriodesLignes.h"
#include "rules/PeriodesSaisie.h"

#include <QString>
#include <vector>

namespace ravelune::store {

class WorkspaceManager;
struct WorkspaceRecord;

// The operations on the period rows of a case: the period table's only way to the case. It
// keeps no case data: each operation works on the record it is given, edits `data` in place
// and tells the manager as the row rules say.
class PeriodesEditor final {
public:
    using ImmatGroup = rules::periodes::ImmatGroup;
    static constexpr auto& IMMAT_COLORS = rules::periodes::IMMAT_COLORS;

    PeriodesEditor(WorkspaceManager& manager, rules::DureesFrise durees);

    WorkspaceManager& manager() const { return m_manager; }
    const rules::DureesFrise& durees() const { return m_durees; }

    // The rows of the case, repaired in place (at least 20; see reparerPeriodes). Does not mark
    // the case changed.
    static Json& ensurePeriodes(WorkspaceRecord& ws);

    // A row changed. A case with a reference that is not loading is saved at once; a "local"
    // case without reference has its list of open cases written, so what was typed survives a
    // crash; any other case keeps the change in memory. Listeners are told in every case.
    void onPeriodeChange(WorkspaceRecord& ws) const;
    // Puts a fresh "auto" row at the position (outside the list: nothing).
    void clearPeriodeRow(WorkspaceRecord& ws, int position) const;
    // Flips between 10 and 20 shown rows; saved unless the case is "empty".
    void toggleExpand(WorkspaceRecord& ws) const;
    static bool isExpanded(const WorkspaceRecord& ws);
    // Sorts the rows by the column (clicked header): the same column again flips the direction.
    // The new order is the stored order. Saved unless the case is "empty". Unknown column:
    // nothing.
    void sortPeriodes(WorkspaceRecord& ws, const QString& colonne) const;

    // What leaving a field with `tape` did to the row at `position`.
    struct Commit {
        QString shown;      // the stored value, shown in the field
        bool error = false; // unreadable date: the stored value was kept
        bool changed = false;
    };
    // Stores the field's value by the row rules and reports the change when there is one.
    Commit commitField(WorkspaceRecord& ws, int position, rules::periodes::Champ champ,
                       const QString& tape) const;
    // What is typed in a cell and not committed yet is kept as a draft of the case (dropped by
    // commitField), so that a kill does not lose it; the cell shows it until it is committed.
    void keepDraft(WorkspaceRecord& ws, int position, rules::periodes::Champ champ,
                   const QString& typed) const;
    static std::optional<QString> draft(const WorkspaceRecord& ws, int position,
                                        rules::periodes::Champ champ);
    // The draft's key among WorkspaceRecord::drafts: "periodes/<position>/<cell key>".
    static QString draftKey(int position, rules::periodes::Champ champ);

    // Flips the row between "auto" and "moto" and reports the change.
    void toggleType(WorkspaceRecord& ws, int position) const;
    // Writes a whole row at the position (a period taken from a document), its cells stored by
    // the row rules as if typed; the table grows with default rows up to it. One change
    // reported. A negative position does nothing.
    void putPeriode(WorkspaceRecord& ws, int position, const Json& row) const;

    // The count the row shows and its duration text, with the configured remainder threshold.
    std::optional<rules::periodes::MoisLigne> moisLigne(const Json& ligne) const;

    static QString normalizeEcheance(const QString& texte) {
        return rules::FormatsFR::normalizeEcheance(texte);
    }
    static QString normalizePlaque(const QString& texte) {
        return rules::FormatsFR::normalizePlaque(texte);
    }
    static QString getImmatColor(int index) { return rules::periodes::getImmatColor(index); }
    static std::vector<ImmatGroup> getImmatGroups(const WorkspaceRecord& ws);

private:
    // The row at the position of the repaired list, or null outside it.
    static Json* ligne(WorkspaceRecord& ws, int position);

    WorkspaceManager& m_manager;
    rules::DureesFrise m_durees;
};

} // namespace ravelune::store
