#pragma once

#include <QImage>
#include <QRect>

namespace ravelune::releve::ocr {

// The part of a grey page inside the dark bands a scanner's lid or a photo's
// background leave along its edges: rows and columns from each edge that are mostly ink are
// dropped (a twenty-fifth of a side at most, and `extra` pixels more where the page was given a
// margin of what lay around it), so the recogniser does not read them as a column of letters.
QRect withoutDarkMargins(const QImage& grey, int level, int extra = 0);

// The median height, in pixels, of the marks that look like letters or digits; 0 when there are
// too few to tell. The recogniser reads text best between about 20 and 35 pixels high.
double medianGlyphHeight(const QImage& binary);

} // namespace ravelune::releve::ocr
