#pragma once

#include "agency/AgencySettings.h"

#include <QObject>
#include <QThread>

namespace ravelune::agency {
class PresenceBoard;
class SaveListener;
} // namespace ravelune::agency

namespace ravelune::app {
class AgencyWorkspaceLink;
}

namespace ravelune::store {
class WorkspaceManager;
}

namespace ravelune::host {

// What the agency's server tells this workstation while it runs: the other workstations' saves
// and which cases they have open. Both listen on connections of their own, which may wait on the
// server up to its timeouts, so they live on a thread of their own and the window never waits
// for them; the link brings what they hear to the open cases.
class AgencyEvents final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgencyEvents)

public:
    AgencyEvents(store::WorkspaceManager& manager, const agency::AgencySettings& settings,
                 QObject* parent = nullptr);
    // Stops listening: the listeners go on their thread (telling the others that nothing is
    // open here any more, within the server's timeouts), then the thread ends.
    ~AgencyEvents() override;

private:
    QThread m_thread;
    agency::SaveListener* m_saves;
    agency::PresenceBoard* m_presence;
    app::AgencyWorkspaceLink* m_link;
};

} // namespace ravelune::host
