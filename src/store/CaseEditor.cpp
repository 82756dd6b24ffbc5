/*
 * Carries out the edits of a case's reference, date, mode and save through the WorkspaceManager.
 * Text typed in the two fields is held as a draft on the case until the matching commit drops it.
 * Only the date is interpreted here before the record changes.
 */
#include "store/CaseEditor.h"

#include "store/DateEffetSaisie.h"
#include "store/WorkspaceManager.h"

namespace ravelune::store {

namespace {

QString draftKey(CaseEditor::Field field) {
    return QString::fromLatin1(field == CaseEditor::Field::Reference ? draftKeys::reference
                                                                     : draftKeys::dateEffet);
}

} // namespace

void CaseEditor::commitReference(WorkspaceRecord& ws, const QString& typed) const {
    m_manager.loadByRef(&ws, typed);
    m_manager.dropDraft(&ws, draftKey(Field::Reference));
}

CaseEditor::DateCommit CaseEditor::commitDateEffet(WorkspaceRecord& ws,
                                                   const QString& typed) const {
    const SaisieDateEffet saisie = lireSaisieDateEffet(typed, ws.dateEffet);
    // When the text is not to be recorded, the case keeps its date and is not marked dirty.
    if (saisie.enregistrer) {
        ws.dateEffet = saisie.date;
        m_manager.markDirty(&ws, CaseSection::DateEffet);
    }
    // The draft goes even when the text was refused; the caller shows what is returned instead.
    m_manager.dropDraft(&ws, draftKey(Field::DateEffet));
    return {saisie.affiche, saisie.erreur};
}

void CaseEditor::keepDraft(WorkspaceRecord& ws, Field field, const QString& typed) const {
    m_manager.keepDraft(&ws, draftKey(field), typed);
}

std::optional<QString> CaseEditor::draft(const WorkspaceRecord& ws, Field field) {
    return draftOf(ws, draftKey(field));
}

void CaseEditor::toggleMoto(WorkspaceRecord& ws) const {
    m_manager.toggleMoto(&ws);
}

void CaseEditor::saveNow(WorkspaceRecord& ws) const {
    m_manager.saveNow(&ws);
}

} // namespace ravelune::store
