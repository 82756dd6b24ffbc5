#include "host/Launcher.h"

#include "app/MainWindow.h"
#include "ravelune/Identity.h"

#include <QApplication>

namespace ravelune::host {

int launch(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(identity::productName));
    QApplication::setApplicationVersion(QString::fromLatin1(identity::version));
    app::MainWindow window;
    window.show();
    return application.exec();
}

} // namespace ravelune::host
