#include "host/Launcher.h"

#include "app/MainWindow.h"
#include "host/ProcessControl.h"
#include "host/StartupProbe.h"
#include "host/update/UpdateSetup.h"
#include "ravelune/Identity.h"
#include "store/LocalStores.h"

#include <QApplication>
#include <QIcon>
#include <exception>
#include <memory>

namespace ravelune::host {

namespace {

void describeApplication() {
    QApplication::setApplicationName(QLatin1String(identity::productName));
    QApplication::setApplicationVersion(QLatin1String(identity::version));
    QApplication::setDesktopFileName(QLatin1String(identity::identifier));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/favicon.ico")));
}

} // namespace

int launch(int argc, char* argv[]) {
    // No display or no usable platform ends here, inside the application's constructor.
    StartupFailureGuard guard;
    QApplication application(argc, argv);
    describeApplication();
    // Taken now: an installed update renames the file this process runs from.
    const ProcessControl process(QCoreApplication::applicationFilePath(),
                                 QCoreApplication::arguments().mid(1));
    if (!QGuiApplication::primaryScreen())
        return reportStartupFailure(QStringLiteral("aucun écran disponible"));

    std::unique_ptr<store::LocalStores> stores;
    std::unique_ptr<app::MainWindow> window;
    try {
        // No single-instance guard: a second start opens a second window over the same store.
        stores = store::LocalStores::openUserStore();
        window = std::make_unique<app::MainWindow>(*stores);
        attachUpdate(*window, process);
    } catch (const std::exception& error) {
        // Last resort: whatever stops the start (a store that cannot be opened, a refused
        // allocation, a bug) is told to the user instead of ending in std::terminate.
        return reportStartupFailure(QString::fromUtf8(error.what()));
    }
    StartupProbe probe(*window);
    window->show();
    guard.release();
    const int status = application.exec();
    // The window goes before the stores it writes to.
    window.reset();
    return status;
}

} // namespace ravelune::host
