#pragma once

#include <QColor>
#include <QRectF>
#include <functional>

class QPainter;

namespace ravelune::ui {

// Every icon set of the interface is drawn on one 16-unit grid: `draw` runs with the painter
// antialiased, its grid scaled to the box's smaller side and centred in the box, the pen a round
// line of `colour` and `penWidth` grid units, no brush. The painter is restored afterwards.
void drawOnGlyphGrid(QPainter& painter, const QRectF& box, const QColor& colour, qreal penWidth,
                     const std::function<void(QPainter&)>& draw);

// The line icons of the interface, drawn in one colour at any size.
enum class Glyph { None, Sun, Moon, Gear, Close, Plus, Broom };

// Draws the glyph inside the box (drawn on a 16-unit grid scaled to the box's smaller side).
void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour);

} // namespace ravelune::ui
