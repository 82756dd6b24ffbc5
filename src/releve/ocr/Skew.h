#pragma once

#include <QImage>
#include <optional>

namespace ravelune::releve::ocr {

// The turn, in degrees, that brings a page's lines of text level, clockwise on screen positive
// (the sense of QTransform::rotate in a picture's coordinates), within ±5° as a scanner or a hand
// turns a page; none when the picture holds too little text to tell.
std::optional<double> findSkewDegrees(const QImage& binary);

} // namespace ravelune::releve::ocr
