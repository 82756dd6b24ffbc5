#include "releve/ocr/Margins.h"

#include "releve/ocr/Leptonica.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <vector>

namespace ravelune::releve::ocr {

namespace {

// A row or column this dark is margin, not text: even a bold title line leaves most of its row
// blank. A printed banner with its text in white is darker than a line of text but lighter than
// this where its text runs, so only its plain edge is taken.
constexpr double kMarginInk = 0.85;
// A scanner lid's band or the table a photo lies on is a thin strip; a darker band wider than
// this is part of the page (a banner, a filled header) and stays.
constexpr int kMaxMarginShare = 25;
constexpr int kMinGlyphs = 12;

double rowInk(const QImage& binary, int y, int x0, int x1) {
    const uchar* row = binary.constScanLine(y);
    int ink = 0;
    for (int x = x0; x < x1; ++x)
        ink += row[x] < 128;
    return x1 > x0 ? static_cast<double>(ink) / (x1 - x0) : 0;
}

double columnInk(const QImage& binary, int x, int y0, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
        ink += binary.constScanLine(y)[x] < 128;
    return y1 > y0 ? static_cast<double>(ink) / (y1 - y0) : 0;
}

} // namespace

QRect withoutDarkMargins(const QImage& binary) {
    int top = 0;
    int bottom = binary.height();
    int left = 0;
    int right = binary.width();
    const int maxRows = binary.height() / kMaxMarginShare;
    const int maxColumns = binary.width() / kMaxMarginShare;
    while (top < maxRows && rowInk(binary, top, left, right) > kMarginInk)
        ++top;
    while (binary.height() - bottom < maxRows && rowInk(binary, bottom - 1, left, right) > kMarginInk)
        --bottom;
    while (left < maxColumns && columnInk(binary, left, top, bottom) > kMarginInk)
        ++left;
    while (binary.width() - right < maxColumns && columnInk(binary, right - 1, top, bottom) > kMarginInk)
        --right;
    return QRect(left, top, right - left, bottom - top);
}

double medianGlyphHeight(const QImage& binary) {
    PixPtr pix = toInkPix(binary);
    if (!pix)
        return 0;
    BOXA* boxes = pixConnCompBB(pix.get(), 8);
    if (!boxes)
        return 0;
    std::vector<int> heights;
    const int count = boxaGetCount(boxes);
    const int tallest = std::max(8, binary.height() / 10);
    for (int i = 0; i < count; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        if (boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h) != 0)
            continue;
        // Specks, rules of tables and blocks of ink are not letters.
        if (h >= 4 && h <= tallest && w <= 3 * h && w >= 2)
            heights.push_back(h);
    }
    boxaDestroy(&boxes);
    if (static_cast<int>(heights.size()) < kMinGlyphs)
        return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

} // namespace ravelune::releve::ocr
