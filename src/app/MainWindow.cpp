#include "app/MainWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace ravelune::app {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Ravelune"));
    setMinimumSize(1050, 700);
    resize(1500, 940);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

MainWindow::~MainWindow() = default;

} // namespace ravelune::app
