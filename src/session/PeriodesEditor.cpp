/*
 * Applies the period table's edits to the case's JSON and tells the manager about them. Row
 * operations find their row through ligne(), which repairs the list first, then write the cell and
 * report through onPeriodeChange. Sorting and expanding report by a simpler rule of their own,
 * which looks only at whether the case is Empty. Uncommitted text lives apart from the rows, as
 * drafts keyed by position and cell, until a commit or a clear drops it.
 */
#include "session/PeriodesEditor.h"

#include "rules/PeriodesTri.h"
#include "session/WorkspaceManager.h"

namespace ravelune::store {

namespace periodes = rules::periodes;

PeriodesEditor::PeriodesEditor(WorkspaceManager& manager, rules::DureesFrise durees)
    : m_manager(manager), m_durees(std::move(durees)) {}

Json& PeriodesEditor::ensurePeriodes(WorkspaceRecord& ws) {
    return periodes::reparerPeriodes(ws.data);
}

// The pointer leads into ws.data, so use it at once: growing or replacing the list invalidates it.
Json* PeriodesEditor::ligne(WorkspaceRecord& ws, int position) {
    Json& lignes = ensurePeriodes(ws);
    if (position < 0 || position >= static_cast<int>(lignes.size()))
        return nullptr;
    return &lignes[static_cast<std::size_t>(position)];
}

// While the record is loading, the edit stays in ws.data and the manager is not called. After
// that, a reference or the Local state leads to markDirty, and anything else to noteChanged.
void PeriodesEditor::onPeriodeChange(WorkspaceRecord& ws) const {
    if (ws.saveState == SaveState::Loading)
        return;
    // A case without reference becomes "local" only through its own input elsewhere.
    if (!ws.ref.isEmpty() || ws.saveState == SaveState::Local)
        m_manager.markDirty(&ws, WorkspaceSection::Periodes);
    else
        m_manager.noteChanged(&ws, WorkspaceSection::Periodes);
}

void PeriodesEditor::clearPeriodeRow(WorkspaceRecord& ws, int position) const {
    Json* row = ligne(ws, position);
    if (!row)
        return;
    *row = periodes::ligneParDefaut();
    onPeriodeChange(ws);
    // The drafts of the row's cells go too, or the cells would still show the old typed text over
    // the fresh row.
    for (const periodes::Champ champ :
         {periodes::Champ::Debut, periodes::Champ::Fin, periodes::Champ::Echeance,
          periodes::Champ::Immat, periodes::Champ::Indicatif})
        m_manager.dropDraft(&ws, draftKey(position, champ));
}

// A missing flag, or one that is not a boolean, reads as collapsed.
bool PeriodesEditor::isExpanded(const WorkspaceRecord& ws) {
    const auto it = ws.data.find(periodes::PERIODES_EXPANDED);
    return it != ws.data.end() && it->is_boolean() && it->get<bool>();
}

void PeriodesEditor::toggleExpand(WorkspaceRecord& ws) const {
    // Indexing by key throws on JSON that is an array or a plain value, so such data is replaced
    // by an object first.
    if (!ws.data.is_object())
        ws.data = Json::object();
    ws.data[periodes::PERIODES_EXPANDED] = !isExpanded(ws);
    if (ws.saveState != SaveState::Empty)
        m_manager.markDirty(&ws, WorkspaceSection::Periodes);
    else
        m_manager.noteChanged(&ws, WorkspaceSection::Periodes);
}

void PeriodesEditor::sortPeriodes(WorkspaceRecord& ws, const QString& colonne) const {
    if (!periodes::estColonneTriable(colonne))
        return;
    // Must run before _sortCol is overwritten: the previous column is what tells a second click on
    // the same header from a click on a new one.
    ws._sortDir = periodes::sensApresClic(ws._sortCol, ws._sortDir, colonne);
    ws._sortCol = colonne;
    // Rows really move in the stored list, so a position taken before the sort may name another
    // row afterwards.
    periodes::sortLignes(ensurePeriodes(ws), colonne,
                         ws._sortDir == QLatin1String(periodes::kSensDesc),
                         m_durees.reliquatJours());
    if (ws.saveState != SaveState::Empty)
        m_manager.markDirty(&ws, WorkspaceSection::Periodes);
    else
        m_manager.noteChanged(&ws, WorkspaceSection::Periodes);
}

PeriodesEditor::Commit PeriodesEditor::commitField(WorkspaceRecord& ws, int position,
                                                   periodes::Champ champ,
                                                   const QString& tape) const {
    Json* row = ligne(ws, position);
    Commit commit;
    if (row) {
        const char* cle = periodes::cleChamp(champ);
        const QString stocke = periodes::champ(*row, cle);
        const periodes::Saisie saisie = periodes::valeurSaisie(champ, tape, stocke);
        // The change is judged on the value to store, not on the typed text: a date typed in
        // another form that comes out equal to the stored one reports nothing.
        commit = {saisie.valeur, saisie.erreur, saisie.valeur != stocke};
        if (commit.changed) {
            periodes::writeChamp(*row, cle, saisie.valeur);
            onPeriodeChange(ws);
        }
    }
    // Dropped even when nothing changed or the position is outside the list; in that last case the
    // returned Commit is empty.
    m_manager.dropDraft(&ws, draftKey(position, champ));
    return commit;
}

// placesForNewRows in the import plan searches drafts by the "periodes/<position>/" start of this
// key, so both must change together.
QString PeriodesEditor::draftKey(int position, periodes::Champ champ) {
    return QStringLiteral("%1/%2/%3")
        .arg(QLatin1String(periodes::PERIODES))
        .arg(position)
        .arg(QLatin1String(periodes::cleChamp(champ)));
}

void PeriodesEditor::keepDraft(WorkspaceRecord& ws, int position, periodes::Champ champ,
                               const QString& typed) const {
    m_manager.keepDraft(&ws, draftKey(position, champ), typed);
}

std::optional<QString> PeriodesEditor::draft(const WorkspaceRecord& ws, int position,
                                             periodes::Champ champ) {
    return draftOf(ws, draftKey(position, champ));
}

void PeriodesEditor::toggleType(WorkspaceRecord& ws, int position) const {
    Json* row = ligne(ws, position);
    if (!row)
        return;
    periodes::writeChamp(*row, periodes::TYPE, periodes::typeBascule(*row));
    onPeriodeChange(ws);
}

std::optional<periodes::MoisLigne> PeriodesEditor::moisLigne(const Json& ligne) const {
    return periodes::moisLigne(ligne, m_durees.reliquatJours());
}

// The record is const, so the list is read without repair; a case that has none yet yields no
// groups.
std::vector<PeriodesEditor::ImmatGroup> PeriodesEditor::getImmatGroups(const WorkspaceRecord& ws) {
    const auto it = ws.data.find(periodes::PERIODES);
    return it == ws.data.end() ? std::vector<ImmatGroup>{} : periodes::getImmatGroups(*it);
}

} // namespace ravelune::store
