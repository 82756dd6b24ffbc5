#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

// The rounded shapes of a strip as polygons, their arcs cut in short straight pieces once and
// for all: filling a polygon skips the curve flattening and the stroker that a painted circle,
// rounded rectangle or round-capped line go through at every drawing.
namespace ravelune::ui::frise {

QPolygonF circle(QPointF centre, double rayon);
QPolygonF rectangleArrondi(const QRectF& rect, double rayon);
// The area a line of this width with round ends covers.
QPolygonF stadium(QPointF a, QPointF b, double largeur);

} // namespace ravelune::ui::frise
