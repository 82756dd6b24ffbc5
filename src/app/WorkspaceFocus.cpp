/*
 * Tries candidates in turn, the last focused control, the reference field, then the keyboard
 * order, and falls back to the panel when none can take the focus.
 */
#include "app/WorkspaceFocus.h"

#include "ui/workspace/TabFocusables.h"

#include <QWidget>

namespace ravelune::app {

namespace {

constexpr char kReferenceField[] = "champReference";

// isVisible is false while a parent is hidden, so the panel must be shown before its controls can
// qualify.
bool takesFocus(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled() &&
           widget->focusPolicy() != Qt::NoFocus;
}

} // namespace

void focusWorkspace(QWidget& panel) {
    QWidget* last = panel.focusWidget();
    if (last != &panel && takesFocus(last) && panel.isAncestorOf(last)) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto* reference = panel.findChild<QWidget*>(QLatin1String(kReferenceField));
    if (takesFocus(reference)) {
        reference->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* widget : ui::tabFocusables(panel)) {
        if (takesFocus(widget)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    panel.setFocus(Qt::OtherFocusReason);
}

} // namespace ravelune::app
