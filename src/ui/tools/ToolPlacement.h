#pragma once

#include <QPoint>
#include <QRect>

namespace ravelune::ui {

// Where a tool panel opens, in window coordinates: 6 px under its button, left edges aligned;
// pulled left when it would pass the window's inner width less 8 px, but never left of 8 px.
QPoint toolPanelPosition(const QRect& button, int panelWidth, int innerWidth);

} // namespace ravelune::ui
