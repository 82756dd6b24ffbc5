#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace ravelune::ui {

// The line icons of the quick tools.
enum class ToolGlyph { Grid, Calculator, Calendar, Clock };

// Draws the icon inside the box, on a 16-unit grid scaled to the box's smaller side.
void drawToolGlyph(QPainter& painter, ToolGlyph glyph, const QRectF& box, const QColor& colour);

} // namespace ravelune::ui
