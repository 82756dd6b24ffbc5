/*
 * Filters the whole application's events until a widget of the window is painted, then removes the
 * filter and calls back from the event loop. The filter is in place only while armed, so other
 * events cost nothing the rest of the time.
 */
#include "app/FirstFrame.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ravelune::app {

FirstFrame::FirstFrame(QWidget& window, QObject* parent) : QObject(parent), m_window(&window) {}

FirstFrame::~FirstFrame() {
    disarm();
}

void FirstFrame::arm(std::function<void()> painted) {
    m_painted = std::move(painted);
    if (!std::exchange(m_armed, true))
        qApp->installEventFilter(this);
}

void FirstFrame::disarm() {
    if (std::exchange(m_armed, false))
        qApp->removeEventFilter(this);
}

bool FirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (m_armed && event->type() == QEvent::Paint) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Paints of other top-level windows, dialogs included, do not count.
        if (widget && m_window && widget->window() == m_window) {
            disarm();
            // Once the painting of this frame and its flush to the screen are done.
            QTimer::singleShot(0, this, [this] {
                // Emptied before the call, so the callback may itself call arm without its new
                // function being lost.
                if (auto painted = std::exchange(m_painted, nullptr))
                    painted();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ravelune::app
