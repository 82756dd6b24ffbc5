/*
 * Copies an 8-bit picture into leptonica's one-bit form, owned by a smart pointer whose deleter
 * frees it through leptonica's own call.
 */
#include "releve/ocr/Leptonica.h"

#include <leptonica/allheaders.h>

namespace ravelune::releve::ocr {

void PixRelease::operator()(Pix* pix) const {
    pixDestroy(&pix);
}

PixPtr toInkPix(const QImage& binary) {
    PixPtr pix(pixCreate(binary.width(), binary.height(), 1));
    if (!pix)
        return pix;
    // pixCreate clears every bit, so paper needs no write; wpl counts 32-bit words, which suits
    // the l_uint32 pointer.
    l_uint32* data = pixGetData(pix.get());
    const int wpl = pixGetWpl(pix.get());
    for (int y = 0; y < binary.height(); ++y) {
        const uchar* row = binary.constScanLine(y);
        l_uint32* line = data + static_cast<qsizetype>(y) * wpl;
        for (int x = 0; x < binary.width(); ++x)
            if (row[x] < 128)
                SET_DATA_BIT(line, x);
    }
    return pix;
}

} // namespace ravelune::releve::ocr
