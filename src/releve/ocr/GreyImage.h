#pragma once

#include <QImage>
#include <QSize>
#include <QTransform>

namespace ravelune::releve::ocr {

// The picture of a page as one byte of light per pixel (QImage::Format_Grayscale8), at the size
// `scale` gives, read a band of rows at a time so that a huge source is never copied whole: a
// 50-megapixel photo costs the reduced picture and one band, not a second full-size image.
QImage toGreyScaled(const QImage& source, double scale);

// Resamples `grey` through `sourceToTarget` (affine or projective) into a picture of `targetSize`,
// bilinear. What falls outside the source takes `outside`: white paper by default, never a black
// wedge for the recogniser to read as ink; a photo's surroundings are dark like the table the sheet
// lay on, so that they are cut with it.
QImage warpGrey(const QImage& grey, const QTransform& sourceToTarget, QSize targetSize,
                uchar outside = 255);

// The grey picture reduced (or enlarged) by `scale`, area-averaged when reducing.
QImage scaleGrey(const QImage& grey, double scale);

} // namespace ravelune::releve::ocr
