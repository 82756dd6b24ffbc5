#pragma once

#include <QImage>

namespace ravelune::releve::ocr {

// The level that best splits ink from paper in a grey picture (Otsu's criterion over its
// histogram); on a flattened page one level holds for the whole page.
int otsuLevel(const QImage& grey);

// Ink 0, paper 255, in a grey picture (QImage::Format_Grayscale8), split at `level`.
QImage binarise(const QImage& grey, int level);

} // namespace ravelune::releve::ocr
