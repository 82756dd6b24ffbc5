/*
 * Computes a panel's top-left corner from its button.
 */
#include "ui/tools/ToolPlacement.h"

#include <algorithm>

namespace ravelune::ui {

namespace {
constexpr int kGap = 6;
constexpr int kMargin = 8;
} // namespace

QPoint toolPanelPosition(const QRect& button, int panelWidth, int innerWidth) {
    int left = button.left();
    if (left + panelWidth > innerWidth - kMargin)
        left = std::max(kMargin, innerWidth - panelWidth - kMargin);
    // QRect::bottom() is the last row inside, hence + 1: top 10, height 30 gives y = 46.
    return {left, button.bottom() + 1 + kGap};
}

} // namespace ravelune::ui
