#pragma once

#include <QImage>
#include <QRect>

namespace ravelune::releve::ocr {

// The part of a black-and-white page inside the dark bands a scanner's lid or a photo's
// background leave along its edges: rows and columns from each edge that are mostly ink are
// dropped (a twenty-fifth of a side at most), so the recogniser does not read them as a column of
// letters.
QRect withoutDarkMargins(const QImage& binary);

// The median height, in pixels, of the marks that look like letters or digits; 0 when there are
// too few to tell. The recogniser reads text best between about 20 and 35 pixels high.
double medianGlyphHeight(const QImage& binary);

} // namespace ravelune::releve::ocr
