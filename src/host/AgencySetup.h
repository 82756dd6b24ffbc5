#pragma once

#include "agency/AgencySettings.h"
#include "store/AgencySharingPreference.h"
#include "ui/settings/AgencyServices.h"

#include <QString>
#include <memory>

namespace ravelune::app {
class MainWindow;
}
namespace ravelune::store {
class LocalStores;
class PasswordVault;
} // namespace ravelune::store

namespace ravelune::host {

// The connection settings of the workstation's sharing, with the password and this
// workstation's name (its host name).
agency::AgencySettings agencySettingsOf(const store::AgencySharing& sharing,
                                        const QString& password, const QString& workstation);
// The name recorded with every version this workstation saves on the server.
QString workstationName();

// The user's stores over the file at `path`. When the workstation's setting shares with an
// agency (switched on and complete), the shared keys go to the agency's server: the stores are
// made at once, the password is asked of `vault` and the server reached in the background, and
// until it answers the stores' agency status says so. The setting is read when the stores are
// opened: a change applies at the next start.
std::unique_ptr<store::LocalStores> openStores(const QString& path, store::PasswordVault& vault,
                                               const QString& workstation);

// What the settings' "Partage d'agence" section reaches the server with: a test on a thread of
// its own, and the sending of the cases of the file at `path`.
ui::AgencyServices::Test agencyTest(const QString& workstation);
ui::AgencyServices::Upload agencyUpload(const QString& path, const QString& workstation);

// Gives the window its settings' agency part.
void attachAgency(app::MainWindow& window, store::PasswordVault& vault, const QString& path);

} // namespace ravelune::host
