/*
 * Sizes and centres the settings card in whole pixels, with divisions rounding down: a 1000 by 800
 * window gives a 960 by 752 card at (20, 24).
 */
#include "ui/settings/ParametresLayout.h"

#include <algorithm>

namespace ravelune::ui {

namespace {
constexpr int kMaxWidth = 1120;
constexpr int kMaxHeight = 820;
constexpr int kWidthPercent = 96;
constexpr int kHeightPercent = 94;
} // namespace

QRect parametresCardRect(QSize window) {
    const int width = std::min(kMaxWidth, window.width() * kWidthPercent / 100);
    const int height = std::min(kMaxHeight, window.height() * kHeightPercent / 100);
    return {(window.width() - width) / 2, (window.height() - height) / 2, width, height};
}

} // namespace ravelune::ui
