/*
 * Splits a grey picture into ink and paper in two steps: one function picks a level from the
 * histogram, the other paints each pixel black or white against it. Both count the level itself as
 * ink, so the result of the first can be passed straight to the second. Pixels are read as one
 * byte each, so the input must be an 8-bit grey picture.
 */
#include "releve/ocr/Binarise.h"

#include <array>

namespace ravelune::releve::ocr {

int otsuLevel(const QImage& grey) {
    std::array<double, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[row[x]];
    }
    double total = 0;
    double sum = 0;
    for (int level = 0; level < 256; ++level) {
        total += histogram[level];
        sum += level * histogram[level];
    }
    if (total == 0)
        return 128;
    double below = 0;
    double belowSum = 0;
    double best = -1;
    int bestLevel = 128;
    // Level 255 is left out, as nothing would remain above it.
    for (int level = 0; level < 255; ++level) {
        below += histogram[level];
        belowSum += level * histogram[level];
        const double above = total - below;
        // A picture of a single grey never passes this test and keeps the default of 128.
        if (below == 0 || above == 0)
            continue;
        const double meanBelow = belowSum / below;
        const double meanAbove = (sum - belowSum) / above;
        const double between = below * above * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        // Strictly greater, so the lowest of equal levels wins: with only 50 and 200 present,
        // every level from 50 to 199 scores the same and 50 is returned.
        if (between > best) {
            best = between;
            bestLevel = level;
        }
    }
    return bestLevel;
}

QImage binarise(const QImage& grey, int level) {
    QImage out(grey.size(), QImage::Format_Grayscale8);
    if (out.isNull())
        return {};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* row = out.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = in[x] <= level ? 0 : 255;
    }
    return out;
}

} // namespace ravelune::releve::ocr
