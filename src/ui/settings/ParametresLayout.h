#pragma once

#include <QRect>
#include <QSize>

namespace ravelune::ui {

// The settings card in a window of the given size: min(1120, 96 % of its width) by
// min(820, 94 % of its height), centred.
QRect parametresCardRect(QSize window);

} // namespace ravelune::ui
