/*
 * Filters the drag events of the whole application and claims those that carry statements over a
 * descendant of the panel, handing the files over on the drop.
 */
#include "ui/workspace/ReleveDrop.h"

#include "ui/workspace/ReleveFiles.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace ravelune::ui {

namespace {

// Empty without addresses or without any statement, which lets the event go on.
QStringList statementsOf(const QDropEvent& event) {
    const QMimeData* data = event.mimeData();
    return data && data->hasUrls() ? releveFilesOf(data->urls()) : QStringList();
}

} // namespace

ReleveDrop::ReleveDrop(QWidget& panel, std::function<void(const QStringList& files)> take)
    : QObject(&panel), m_panel(panel), m_take(std::move(take)) {
    qApp->installEventFilter(this);
}

ReleveDrop::~ReleveDrop() {
    qApp->removeEventFilter(this);
}

bool ReleveDrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // The panel takes what reaches it itself; only its descendants' drops are taken here.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == &m_panel || !m_panel.isAncestorOf(widget))
        return false;
    // Drag enter and move events derive from QDropEvent, so one cast serves all three types.
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = statementsOf(*drop);
    if (files.isEmpty())
        return false;
    // Enter and move must be accepted too, or Qt would not deliver the drop.
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        m_take(files);
    return true;
}

} // namespace ravelune::ui
