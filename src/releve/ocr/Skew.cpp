#include "releve/ocr/Skew.h"

#include "releve/ocr/Leptonica.h"

#include <cmath>
#include <leptonica/allheaders.h>

namespace ravelune::releve::ocr {

namespace {

constexpr float kSweepDegrees = 5.f;
constexpr float kSweepStep = 0.5f;
constexpr float kSearchStop = 0.02f;
// Below this leptonica's own confidence ratio the profile does not tell one angle from another.
constexpr float kMinConfidence = 2.5f;

} // namespace

std::optional<double> findSkewDegrees(const QImage& binary) {
    PixPtr pix = toInkPix(binary);
    if (!pix)
        return std::nullopt;
    // Two-fold reduction for the sweep and none for the search: the found angle holds to a few
    // hundredths of a degree on a page at 300 dpi.
    l_float32 angle = 0;
    l_float32 confidence = 0;
    if (pixFindSkewSweepAndSearch(pix.get(), &angle, &confidence, 2, 1, kSweepDegrees, kSweepStep,
                                  kSearchStop) != 0)
        return std::nullopt;
    if (confidence < kMinConfidence)
        return std::nullopt;
    // Leptonica gives the turn that straightens the page in its own sense, clockwise on screen.
    return static_cast<double>(angle);
}

} // namespace ravelune::releve::ocr
