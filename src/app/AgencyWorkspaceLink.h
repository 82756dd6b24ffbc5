#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>

namespace ravelune::agency {
class PresenceBoard;
class SaveListener;
} // namespace ravelune::agency

namespace ravelune::store {
class WorkspaceManager;
}

namespace ravelune::app {

// Ties what the agency's server tells to the open cases: another workstation's save goes to the
// manager (which takes it, merges it or asks), the references open here go to the presence
// board, and who else has a case open goes back into that case's header. Made once the
// listener and the board exist; they outlive it. They may live on a thread of their own (their
// connections wait on the server): the link only calls the board through its event loop.
class AgencyWorkspaceLink final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgencyWorkspaceLink)

public:
    AgencyWorkspaceLink(store::WorkspaceManager& manager, agency::SaveListener& saves,
                        agency::PresenceBoard& presence, QObject* parent = nullptr);

private:
    void announceOpen();
    void showOpenElsewhere();

    store::WorkspaceManager& m_manager;
    agency::PresenceBoard& m_presence;
    // The board's last word on who else has which reference open.
    QMap<QString, QStringList> m_elsewhere;
};

} // namespace ravelune::app
