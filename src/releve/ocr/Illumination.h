#pragma once

#include <QImage>

namespace ravelune::releve::ocr {

// A phone photo lights its page unevenly (a hand's shadow, a lamp on one side): the paper is read
// from the picture itself, as the brightest light of each block smoothed across the page, and every
// pixel is divided by the paper under it, so the paper becomes white everywhere and the ink keeps
// its contrast to it. A scan, evenly lit already, comes out nearly unchanged.
QImage flattenIllumination(const QImage& grey);

} // namespace ravelune::releve::ocr
