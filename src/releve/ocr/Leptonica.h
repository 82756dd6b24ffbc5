#pragma once

#include <QImage>
#include <memory>

struct Pix;

namespace ravelune::releve::ocr {

struct PixRelease {
    void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixRelease>;

// A black-and-white picture (ink 0, paper 255) as leptonica's one-bit picture, ink set.
PixPtr toInkPix(const QImage& binary);

} // namespace ravelune::releve::ocr
