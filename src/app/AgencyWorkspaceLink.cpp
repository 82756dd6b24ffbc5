/*
 * Carries news both ways between the open cases and the agency's server objects. Saves made
 * elsewhere go to the manager, and a change in the open cases or in a reference sends the full
 * list of references to the board. The board's answer is kept, so a case opened later can be
 * marked without waiting for the next one.
 */
#include "app/AgencyWorkspaceLink.h"

#include "agency/PresenceBoard.h"
#include "agency/SaveListener.h"
#include "session/WorkspaceManager.h"
#include "store/Clock.h"

namespace ravelune::app {

AgencyWorkspaceLink::AgencyWorkspaceLink(store::WorkspaceManager& manager,
                                         agency::SaveListener& saves,
                                         agency::PresenceBoard& presence, QObject* parent)
    : QObject(parent), m_manager(manager), m_presence(presence) {
    // With `this` as context, the lambda runs on the link's thread even when the listener emits
    // from another.
    connect(&saves, &agency::SaveListener::contratSaved, this,
            [this](const agency::ContratSaved& saved) {
                m_manager.contratSavedElsewhere(saved.reference, saved.version, saved.user,
                                                saved.workstation, m_manager.clock().nowMs());
            });
    connect(&manager, &store::WorkspaceManager::workspacesChanged, this,
            &AgencyWorkspaceLink::announceOpen);
    connect(&manager, &store::WorkspaceManager::workspaceChanged, this,
            [this](const QString&, store::WorkspaceSections sections) {
                if (sections.testFlag(store::WorkspaceSection::Reference))
                    announceOpen();
            });
    connect(&presence, &agency::PresenceBoard::openElsewhere, this,
            [this](const QMap<QString, QStringList>& holders) {
                m_elsewhere = holders;
                showOpenElsewhere();
            });
    // Cases opened before the link existed sent it no signal, so the first announcement is made by
    // hand.
    announceOpen();
}

void AgencyWorkspaceLink::announceOpen() {
    QStringList references;
    for (const store::WorkspaceRecord* ws : m_manager.workspaces()) {
        if (!ws->ref.isEmpty())
            references << ws->ref;
    }
    // The list is captured by copy because the call runs after this function has returned.
    QMetaObject::invokeMethod(
        &m_presence, [board = &m_presence, references] { board->setOpenReferences(references); },
        Qt::QueuedConnection);
    // A reference just given may already be open elsewhere.
    showOpenElsewhere();
}

void AgencyWorkspaceLink::showOpenElsewhere() {
    for (const store::WorkspaceRecord* ws : m_manager.workspaces()) {
        if (ws->ref.isEmpty())
            continue;
        // A reference nobody else holds gets an empty list rather than being skipped, so that
        // earlier holders do not linger.
        m_manager.setOpenElsewhere(ws->ref, m_elsewhere.value(ws->ref));
    }
}

} // namespace ravelune::app
