/*
 * Collects the descendants whose focus policy includes Tab and whose top-level window is the
 * root's own; hidden or disabled widgets are not filtered out.
 */
#include "ui/workspace/TabFocusables.h"

#include <QWidget>

namespace ravelune::ui {

QList<QWidget*> tabFocusables(const QWidget& root) {
    QList<QWidget*> focusables;
    const QWidget* window = root.window();
    for (QWidget* child : root.findChildren<QWidget*>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->window() == window)
            focusables << child;
    }
    return focusables;
}

} // namespace ravelune::ui
