#pragma once

#include <QPolygonF>
#include <vector>

namespace ravelune::releve::ocr {

// The plane geometry the search of a photographed sheet needs, on a small picture's pixels.

double polygonArea(const QPolygonF& polygon);

// Whether four corners in order make a convex quadrilateral (no three in a line).
bool isConvex(const QPolygonF& quad);

// The convex hull of the set pixels of a `w` × `h` mask (one byte a pixel, row after row).
QPolygonF hullOf(const std::vector<uchar>& mask, int w, int h);

// The largest quadrilateral with its corners among the hull's vertices, as top-left, top-right,
// bottom-right, bottom-left on screen; empty for a hull of fewer than four vertices.
QPolygonF largestInscribedQuad(QPolygonF hull);

} // namespace ravelune::releve::ocr
