#include "session/ReleveImportEditor.h"

#include "rules/PeriodesLignes.h"
#include "session/WorkspaceManager.h"

#include <utility>

namespace ravelune::store {

namespace {

namespace periodes = rules::periodes;

std::optional<periodes::Champ> champOf(const QString& key) {
    for (const periodes::Champ champ :
         {periodes::Champ::Debut, periodes::Champ::Fin, periodes::Champ::Echeance,
          periodes::Champ::Immat, periodes::Champ::Indicatif}) {
        if (key == QLatin1String(periodes::cleChamp(champ)))
            return champ;
    }
    return std::nullopt;
}

} // namespace

ReleveImportEditor::ReleveImportEditor(WorkspaceManager& manager, rules::DureesFrise durees)
    : m_manager(manager), m_corrections(manager), m_periodes(manager, std::move(durees)) {}

int ReleveImportEditor::apply(WorkspaceRecord& ws, const releveImport::Plan& plan) const {
    const int count = plan.tickedCount();
    if (count == 0)
        return 0;
    // The first save of the import keeps the record it replaces: the case as it was before. A
    // case without reference has no record to keep.
    const KeepReason before = std::exchange(ws._keepNext, KeepReason::Import);
    for (const releveImport::Champ& champ : plan.champs) {
        if (champ.ticked)
            m_corrections.setInput(ws, champ.key, champ.found);
    }
    for (const releveImport::Sinistre& sinistre : plan.sinistres) {
        if (sinistre.ticked)
            m_corrections.addSinistre(ws, sinistre.listKey, sinistre.entry);
    }
    int added = 0;
    for (const releveImport::Periode& periode : plan.periodes)
        added += periode.ticked && !periode.mergeInto ? 1 : 0;
    const std::vector<int> places = releveImport::placesForNewRows(ws, added);
    auto place = places.begin();
    for (const releveImport::Periode& periode : plan.periodes) {
        if (!periode.ticked)
            continue;
        if (!periode.mergeInto) {
            m_periodes.putPeriode(ws, *place++, periode.row);
            continue;
        }
        for (const QString& key : periode.fills) {
            if (const std::optional<periodes::Champ> champ = champOf(key))
                m_periodes.commitField(ws, *periode.mergeInto, *champ,
                                       periodes::champ(periode.row, key.toLatin1().constData()));
        }
    }
    // Periods alone do not make a new case "local": what was imported must reach the list of
    // open cases like a form value does.
    if (ws.ref.isEmpty() && ws.saveState == SaveState::Empty)
        m_manager.markDirty(&ws, WorkspaceSection::Periodes);
    if (ws.ref.isEmpty())
        ws._keepNext = before;
    return count;
}

} // namespace ravelune::store
