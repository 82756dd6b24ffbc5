#include "host/Launcher.h"

#include "app/MainWindow.h"
#include "host/AgencySetup.h"
#include "host/Logging.h"
#include "host/ProcessControl.h"
#include "host/QtTranslations.h"
#include "host/StartupProbe.h"
#include "host/UpdateSetup.h"
#include "keyring/SystemPasswordVault.h"
#include "ravelune/Identity.h"
#include "store/LocalStores.h"
#include "store/StartMarkers.h"

#include <QApplication>
#include <QIcon>
#include <exception>
#include <memory>

namespace ravelune::host {

void prepareApplication(QApplication& application) {
    QApplication::setApplicationName(QLatin1String(identity::productName));
    QApplication::setApplicationVersion(QLatin1String(identity::version));
    QApplication::setDesktopFileName(QLatin1String(identity::identifier));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/favicon.ico")));
    installQtFrench(application);
}

void restartOnRequest(std::unique_ptr<store::LocalStores>& stores,
                      std::unique_ptr<app::MainWindow>& window, InterfaceRestart restart) {
    QObject::connect(
        window.get(), &app::MainWindow::restartRequested, qApp,
        [&stores, &window, restart = std::move(restart)] {
            std::unique_ptr<store::LocalStores> newStores;
            std::unique_ptr<app::MainWindow> newWindow;
            try {
                newStores = restart.openStores();
                newWindow = std::make_unique<app::MainWindow>(*newStores);
            } catch (const std::exception& error) {
                // The restored data stays on disk; the window in place goes on until the next
                // start rather than the run ending here.
                qCWarning(lcHost, "interface not restarted: %s", error.what());
                return;
            }
            std::unique_ptr<store::LocalStores> oldStores = std::move(stores);
            std::unique_ptr<app::MainWindow> oldWindow = std::move(window);
            stores = std::move(newStores);
            window = std::move(newWindow);
            window->restoreGeometry(oldWindow->saveGeometry());
            if (restart.equip)
                restart.equip(*window);
            restartOnRequest(stores, window, restart);
            // Shown before the old one goes, so that the run never lacks a window; the old
            // window goes before its stores.
            window->show();
            oldWindow.reset();
            oldStores.reset();
        },
        Qt::QueuedConnection);
}

int launch(int argc, char* argv[]) {
    installMessagePattern();
    // No display or no usable platform ends here, inside the application's constructor.
    StartupFailureGuard guard;
    QApplication application(argc, argv);
    prepareApplication(application);
    // Taken now: an installed update renames the file this process runs from.
    const ProcessControl process(QCoreApplication::applicationFilePath(),
                                 QCoreApplication::arguments().mid(1));
    if (!QGuiApplication::primaryScreen())
        return reportStartupFailure(QStringLiteral("no screen available"));

    // Per process, beside the store: a start of this user that never painted is told to the
    // next one, which then does not reopen the cases blindly. Kept across interface restarts.
    const store::SystemClock clock;
    store::StartMarkers markers(store::StartMarkers::userFolder(), clock,
                                QCoreApplication::applicationPid());
    // Holds the agency server's password; outlives every store and window of the run.
    keyring::SystemPasswordVault vault;
    const QString storePath = store::LocalStores::userStorePath();
    const QString workstation = workstationName();
    std::unique_ptr<store::LocalStores> stores;
    std::unique_ptr<app::MainWindow> window;
    try {
        // No single-instance guard: a second start opens a second window over the same store.
        stores = openStores(storePath, vault, workstation);
        window = std::make_unique<app::MainWindow>(*stores);
        window->setStartMarkers(&markers);
        attachUpdate(*window, process);
        attachAgency(*window, vault, storePath);
    } catch (const std::exception& error) {
        // Last resort: whatever stops the start (a store that cannot be opened, a refused
        // allocation, a bug) is told to the user instead of ending in std::terminate.
        return reportStartupFailure(QString::fromUtf8(error.what()));
    }
    StartupProbe probe(*window);
    restartOnRequest(
        stores, window,
        {[&vault, storePath, workstation] { return openStores(storePath, vault, workstation); },
         [&process, &markers, &vault, storePath](app::MainWindow& newWindow) {
             newWindow.setStartMarkers(&markers);
             attachUpdate(newWindow, process);
             attachAgency(newWindow, vault, storePath);
         }});
    window->show();
    guard.release();
    const int status = application.exec();
    // The window goes before the stores it writes to.
    window.reset();
    return status;
}

} // namespace ravelune::host
