#pragma once

#include <QList>

class QWidget;

namespace ravelune::ui {

// The controls under `root` that the Tab key can reach, in the order they were made. A
// drop-down's list is a popup window of its own, outside the window's focus chain: left out.
QList<QWidget*> tabFocusables(const QWidget& root);

} // namespace ravelune::ui
