#include "releve/ocr/Margins.h"

#include "releve/ocr/Leptonica.h"

#include <algorithm>
#include <leptonica/allheaders.h>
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

// A band of margin is dark and plain: a row through white letters on a dark banner is as dark
// but has an edge at every stroke. Edges are read on the grey picture, where a letter left pale in
// a shadow still stands out from its banner though the split into ink and paper took it for ink.
constexpr int kMaxMarginEdges = 16;
constexpr int kEdgeContrast = 60;
constexpr int kKeptBandShare = 100;

template <typename PixelAt> bool isMarginLine(int from, int to, int level, PixelAt greyAt) {
    int ink = 0;
    int edges = 0;
    bool onEdge = false;
    for (int i = from; i < to; ++i) {
        ink += greyAt(i) <= level;
        // Means of three pixels either side, so that a scanner's grain is not taken for edges.
        if (i < from + 3 || i + 3 > to)
            continue;
        const int before = greyAt(i - 3) + greyAt(i - 2) + greyAt(i - 1);
        const int after = greyAt(i) + greyAt(i + 1) + greyAt(i + 2);
        const bool edge = std::abs(after - before) > 3 * kEdgeContrast;
        edges += edge && !onEdge;
        onEdge = edge;
    }
    return to > from && ink > kMarginInk * (to - from) && edges <= kMaxMarginEdges;
}

} // namespace

QRect withoutDarkMargins(const QImage& grey, int level, int extra) {
    int top = 0;
    int bottom = grey.height();
    int left = 0;
    int right = grey.width();
    auto marginRow = [&](int y) {
        const uchar* row = grey.constScanLine(y);
        return isMarginLine(left, right, level, [row](int x) { return int(row[x]); });
    };
    auto marginColumn = [&](int x) {
        return isMarginLine(top, bottom, level,
                            [&grey, x](int y) { return int(grey.constScanLine(y)[x]); });
    };
    const int maxRows = std::min(grey.height() / 3, grey.height() / kMaxMarginShare + extra);
    const int maxColumns = std::min(grey.width() / 3, grey.width() / kMaxMarginShare + extra);
    while (top < maxRows && marginRow(top))
        ++top;
    while (grey.height() - bottom < maxRows && marginRow(bottom - 1))
        --bottom;
    while (left < maxColumns && marginColumn(left))
        ++left;
    while (grey.width() - right < maxColumns && marginColumn(right - 1))
        --right;
    // A band is left along each cut: the top of a dark banner's white letters, or letters left
    // pale by a shadow, can pass for plain margin.
    const int band = std::max(grey.width(), grey.height()) / kKeptBandShare;
    if (top > 0)
        top = std::max(0, top - band);
    if (left > 0)
        left = std::max(0, left - band);
    if (bottom < grey.height())
        bottom = std::min(grey.height(), bottom + band);
    if (right < grey.width())
        right = std::min(grey.width(), right + band);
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
