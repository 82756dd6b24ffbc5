#include "session/WorkspaceEditor.h"

#include "session/WorkspaceManager.h"
#include "store/ContratStore.h"
#include "store/DateEffetSaisie.h"

namespace ravelune::store {

namespace {

QString draftKey(WorkspaceEditor::Field field) {
    return QString::fromLatin1(field == WorkspaceEditor::Field::Reference ? draftKeys::reference
                                                                          : draftKeys::dateEffet);
}

} // namespace

WorkspaceEditor::ReferenceCommit WorkspaceEditor::commitReference(WorkspaceRecord& ws,
                                                                  const QString& typed) const {
    const ReferenceCheck check = m_manager.checkReference(&ws, typed);
    if (check.conflict == ReferenceConflict::None) {
        ws._declinedReference.clear();
        m_manager.loadByRef(&ws, typed);
        m_manager.dropDraft(&ws, draftKey(Field::Reference));
        return {ReferenceOutcome::Committed, check.reference};
    }
    // Not committed: the field keeps the text as typed, here and after a restart.
    m_manager.keepDraft(&ws, draftKey(Field::Reference), typed);
    // A field that lost the focus because another tab was chosen decides nothing, nor does one
    // left again, untouched, while the tab it was sent to still holds the reference.
    const bool sentAlready = check.conflict == ReferenceConflict::OpenElsewhere &&
                             ws._declinedReference == check.reference;
    if (m_manager.activeWsId() != ws.id || sentAlready)
        return {ReferenceOutcome::Left, check.reference};
    if (check.conflict == ReferenceConflict::OpenElsewhere) {
        ws._declinedReference = check.reference;
        m_manager.activate(check.holderId);
        return {ReferenceOutcome::ShownElsewhere, check.reference};
    }
    return {ReferenceOutcome::NeedsChoice, check.reference};
}

bool WorkspaceEditor::openStoredContrat(WorkspaceRecord& ws, const QString& reference) const {
    // The case shown stays open whatever happens: it is never the one a new tab evicts.
    ws._declinedReference = ContratStore::normalizedReference(reference);
    if (m_manager.openReference(reference))
        return true;
    ws._declinedReference.clear();
    return false;
}

bool WorkspaceEditor::carryIntoStoredContrat(WorkspaceRecord& ws, const QString& reference) const {
    m_manager.carryIntoStored(&ws, reference);
    if (ws.ref.isEmpty() || ws.ref != ContratStore::normalizedReference(reference))
        return false;
    ws._declinedReference.clear();
    m_manager.dropDraft(&ws, draftKey(Field::Reference));
    return true;
}

WorkspaceEditor::DateCommit WorkspaceEditor::commitDateEffet(WorkspaceRecord& ws,
                                                             const QString& typed) const {
    const SaisieDateEffet saisie = readSaisieDateEffet(typed, ws.dateEffet);
    if (saisie.enregistrer) {
        ws.dateEffet = saisie.date;
        m_manager.markDirty(&ws, WorkspaceSection::DateEffet);
    }
    m_manager.dropDraft(&ws, draftKey(Field::DateEffet));
    return {saisie.affiche, saisie.erreur};
}

void WorkspaceEditor::keepDraft(WorkspaceRecord& ws, Field field, const QString& typed) const {
    // A reference typed anew is decided on anew.
    if (field == Field::Reference)
        ws._declinedReference.clear();
    m_manager.keepDraft(&ws, draftKey(field), typed);
}

std::optional<QString> WorkspaceEditor::draft(const WorkspaceRecord& ws, Field field) {
    return draftOf(ws, draftKey(field));
}

void WorkspaceEditor::toggleMoto(WorkspaceRecord& ws) const {
    m_manager.toggleMoto(&ws);
}

void WorkspaceEditor::saveNow(WorkspaceRecord& ws) const {
    m_manager.saveNow(&ws);
}

} // namespace ravelune::store
