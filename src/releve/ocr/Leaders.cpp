#include "releve/ocr/Leaders.h"

#include "releve/ocr/Leptonica.h"
#include "releve/ocr/Margins.h"

#include <QRect>
#include <algorithm>
#include <climits>
#include <leptonica/allheaders.h>
#include <map>
#include <vector>

namespace ravelune::releve::ocr {

namespace {

// Sizes against the median height of the page's letters.
constexpr double kMaxDot = 0.35;
constexpr double kMaxGap = 0.8;
constexpr double kSameLine = 0.25;
constexpr int kMinDots = 8;

std::vector<QRect> smallMarks(const QImage& binary, double glyph) {
    std::vector<QRect> dots;
    PixPtr pix = toInkPix(binary);
    if (!pix)
        return dots;
    BOXA* boxes = pixConnCompBB(pix.get(), 8);
    if (!boxes)
        return dots;
    const int count = boxaGetCount(boxes);
    for (int i = 0; i < count; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        if (boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h) == 0 && w <= kMaxDot * glyph &&
            h <= kMaxDot * glyph)
            dots.push_back(QRect(x, y, w, h));
    }
    boxaDestroy(&boxes);
    return dots;
}

// The dot covered with the paper around it (the brightest pixel of the ring just outside it), so
// that a dot on shaded paper does not leave a white mark.
void paintPaper(QImage& image, const QRect& box) {
    const QRect area = box.adjusted(-1, -1, 1, 1) & image.rect();
    const QRect ring = box.adjusted(-2, -2, 2, 2) & image.rect();
    uchar paper = 0;
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = ring.left(); x <= ring.right(); ++x)
            if (!area.contains(x, y))
                paper = std::max(paper, row[x]);
    }
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(image.scanLine(y) + area.left(), area.width(), paper);
}

// A leader's dots are set at one pitch; the dots of i's and the accents of a line of text fall
// where the letters put them.
bool isEven(const std::vector<QRect>& dots, size_t from, size_t to) {
    int narrowest = INT_MAX;
    int widest = 0;
    for (size_t i = from + 1; i < to; ++i) {
        const int pitch = dots[i].left() - dots[i - 1].left();
        narrowest = std::min(narrowest, pitch);
        widest = std::max(widest, pitch);
    }
    return narrowest > 0 && widest <= 2 * narrowest;
}

} // namespace

int eraseLeaders(QImage& grey, QImage& binary) {
    const double glyph = medianGlyphHeight(binary);
    if (glyph <= 0)
        return 0;
    // Dots by the band of height they sit in, then along it.
    std::map<int, std::vector<QRect>> lines;
    for (const QRect& dot : smallMarks(binary, glyph))
        lines[static_cast<int>(dot.center().y() / (kSameLine * glyph))].push_back(dot);
    int erased = 0;
    for (auto& [band, dots] : lines) {
        std::sort(dots.begin(), dots.end(),
                  [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        size_t start = 0;
        for (size_t i = 1; i <= dots.size(); ++i) {
            const bool continues =
                i < dots.size() && dots[i].left() - dots[i - 1].right() <= kMaxGap * glyph;
            if (continues)
                continue;
            if (i - start >= static_cast<size_t>(kMinDots) && isEven(dots, start, i)) {
                for (size_t d = start; d < i; ++d) {
                    paintPaper(grey, dots[d]);
                    paintPaper(binary, dots[d]);
                }
                erased += static_cast<int>(i - start);
            }
            start = i;
        }
    }
    return erased;
}

} // namespace ravelune::releve::ocr
