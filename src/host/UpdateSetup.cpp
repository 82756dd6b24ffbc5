/*
 * Wires the update check into a window: an optional client that does the work, a service over it,
 * and the callback through which the window starts a check. Both objects are children of the
 * window.
 */
#include "host/UpdateSetup.h"

#include "app/MainWindow.h"
#include "host/ProcessControl.h"
#include "ravelune/Identity.h"
#include "ravelune/UpdateSettings.h"
#include "update/UpdateClient.h"
#include "update/UpdateService.h"

namespace ravelune::host {

void attachUpdate(app::MainWindow& window, const ProcessControl& process) {
    UpdateClient* client = nullptr;
    // With an empty address `client` stays null, and the service is still created and attached
    // over it.
    if (const QUrl address(QString::fromUtf8(updateSettings::manifestUrl)); !address.isEmpty()) {
        UpdateClientSettings settings;
        settings.manifestUrl = address;
        settings.publicKey = QByteArray(updateSettings::publicKey);
        settings.runningVersion = QLatin1String(identity::version);
        settings.executablePath = process.executablePath();
        // Both callbacks hold their own copy of `process`, so they do not depend on the caller's
        // object staying alive.
        client = new UpdateClient(
            std::move(settings), [process] { return process.restart(); },
            [process](const QString& program, const QStringList& arguments) {
                return process.handOver(program, arguments);
            },
            &window);
    }
    auto* service = new app::UpdateService(
        window.updateState(), client, [&window] { return window.flushForRestart(); }, &window);
    window.setUpdateCheck([service] { service->verifierEtInstaller(); });
}

} // namespace ravelune::host
