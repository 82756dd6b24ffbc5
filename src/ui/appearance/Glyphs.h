#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace ravelune::ui {

// The line icons of the interface, drawn in one colour at any size.
enum class Glyph { None, Sun, Moon, Gear, Close, Plus, Broom };

// Draws the glyph inside the box (drawn on a 16-unit grid scaled to the box's smaller side).
void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour);

} // namespace ravelune::ui
