#pragma once

#include "ui/timeline/FriseLayout.h"
#include "ui/timeline/FrisePalette.h"

class QColor;
class QPainter;

namespace ravelune::ui {

class FriseFonts;

// Draws a laid-out strip with the growing animation's progress `p` (1: still).
void paintFrise(QPainter& painter, const frise::Drawing& d, const FrisePalette& palette,
                const FriseFonts& fonts, const QColor& barColor, double p);

} // namespace ravelune::ui
