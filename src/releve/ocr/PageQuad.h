#pragma once

#include <QImage>
#include <QPolygonF>
#include <QSize>
#include <optional>

namespace ravelune::releve::ocr {

// The four corners of the sheet in a photo of it (top-left, top-right, bottom-right,
// bottom-left, in the grey picture's pixels), when the sheet stands out as the one large bright
// four-sided shape against what it lies on; none for a scan, whose page fills the picture, or
// when no such shape is clear (then the page is read uncorrected rather than warped wrongly).
std::optional<QPolygonF> findPageQuad(const QImage& grey);

// The four corners of an upright rectangle from the origin, in the order of findPageQuad (a
// QPolygonF made from a QRectF closes itself with a fifth point, which QTransform::quadToQuad
// refuses).
QPolygonF cornersOf(QSizeF size);

// The size of the upright sheet the quadrilateral is the picture of: its longer opposite sides.
QSize uprightSize(const QPolygonF& quad);

} // namespace ravelune::releve::ocr
