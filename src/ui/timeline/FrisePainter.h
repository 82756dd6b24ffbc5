#pragma once

#include "ui/timeline/FriseLayout.h"
#include "ui/timeline/FrisePalette.h"

class QColor;
class QPainter;

namespace ravelune::ui {

class FrisePolices;

// Draws a laid-out strip with the growing animation's progress `p` (1: still).
void peindreFrise(QPainter& painter, const frise::Disposition& d, const FrisePalette& palette,
                  const FrisePolices& polices, const QColor& barColor, double p);

} // namespace ravelune::ui
