#include "session/AgencyReturn.h"

#include "session/WorkspaceManager.h"
#include "store/AgencyStatus.h"

namespace ravelune::store {

QMetaObject::Connection saveWaitingWorkspacesOnReturn(AgencyStatus& status,
                                                      WorkspaceManager& manager) {
    return QObject::connect(&status, &AgencyStatus::changed, &manager, [&status, &manager] {
        if (status.state() != AgencyStatus::State::Up)
            return;
        // Taken first: a save tells its listeners, which may change the list.
        for (WorkspaceRecord* ws : manager.workspaces()) {
            if (ws->saveState == SaveState::Error)
                manager.flushPending(ws);
        }
    });
}

} // namespace ravelune::store
