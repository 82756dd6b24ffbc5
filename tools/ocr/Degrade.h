#pragma once

#include <QImage>
#include <QTransform>
#include <cstdint>

namespace ravelune::releve::ocrcheck {

// A clean rendering of a page turned into what a scanner or a phone gives, and where each point
// of the rendering went: `fromRendering` maps a pixel of the rendering to the degraded picture.
struct Degraded {
    QImage image;
    QTransform fromRendering;
};

struct ScanDefects {
    double rotationDegrees = 0;
    double noiseSigma = 0; // grey levels
    bool darkMargin = false;
};

// A scanned page: turned, grainy, with the scanner lid's dark band along an edge if asked.
Degraded scanOf(const QImage& rendering, const ScanDefects& defects, std::uint32_t seed);

// A phone photo of the page: the sheet in perspective on a darker table, a shadow across it,
// grain, at the photo's own size (`photoWidth` pixels wide).
Degraded photoOf(const QImage& rendering, int photoWidth, std::uint32_t seed);

} // namespace ravelune::releve::ocrcheck
