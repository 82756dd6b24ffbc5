#include "releve/ocr/Illumination.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ravelune::releve::ocr {

namespace {

// Blocks wider than a printed character at 300 dpi, so each holds some paper; the smoothing that
// follows bridges the blocks filled with ink (a logo, a dark table header).
constexpr int kBlock = 48;
// Paper below this is too dark to divide by: the block is ink or the table under the page.
constexpr int kDarkestPaper = 40;

struct BlockGrid {
    int columns = 0;
    int rows = 0;
    std::vector<float> light;
    float& at(int c, int r) { return light[static_cast<size_t>(r) * columns + c]; }
    float at(int c, int r) const { return light[static_cast<size_t>(r) * columns + c]; }
};

// The paper's light in each block: a high percentile rather than the maximum, so a speck of
// glare does not count as paper.
BlockGrid paperPerBlock(const QImage& grey) {
    BlockGrid grid;
    grid.columns = (grey.width() + kBlock - 1) / kBlock;
    grid.rows = (grey.height() + kBlock - 1) / kBlock;
    grid.light.assign(static_cast<size_t>(grid.columns) * grid.rows, 255.f);
    std::vector<int> histogram(256);
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            std::fill(histogram.begin(), histogram.end(), 0);
            const int x1 = std::min(grey.width(), (c + 1) * kBlock);
            const int y1 = std::min(grey.height(), (r + 1) * kBlock);
            int count = 0;
            for (int y = r * kBlock; y < y1; ++y) {
                const uchar* row = grey.constScanLine(y);
                for (int x = c * kBlock; x < x1; ++x)
                    ++histogram[row[x]];
                count += x1 - c * kBlock;
            }
            int seen = 0;
            int level = 255;
            while (level > 0 && seen + histogram[level] < count / 20)
                seen += histogram[level--];
            grid.at(c, r) = static_cast<float>(level);
        }
    }
    return grid;
}

// Blocks that hold no paper take the light of their brighter neighbours, then the grid is
// smoothed so the division does not print the block edges onto the page.
void fillAndSmooth(BlockGrid& grid) {
    for (int pass = 0; pass < 3; ++pass) {
        BlockGrid next = grid;
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c) {
                float best = grid.at(c, r);
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int cc = c + dc;
                        const int rr = r + dr;
                        if (cc >= 0 && rr >= 0 && cc < grid.columns && rr < grid.rows)
                            best = std::max(best, grid.at(cc, rr));
                    }
                next.at(c, r) = best;
            }
        grid = std::move(next);
    }
    for (int pass = 0; pass < 2; ++pass) {
        BlockGrid next = grid;
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c) {
                float sum = 0;
                int n = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int cc = c + dc;
                        const int rr = r + dr;
                        if (cc >= 0 && rr >= 0 && cc < grid.columns && rr < grid.rows) {
                            sum += grid.at(cc, rr);
                            ++n;
                        }
                    }
                next.at(c, r) = sum / static_cast<float>(n);
            }
        grid = std::move(next);
    }
}

} // namespace

QImage flattenIllumination(const QImage& grey) {
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return grey;
    BlockGrid grid = paperPerBlock(grey);
    fillAndSmooth(grid);
    QImage out(grey.size(), QImage::Format_Grayscale8);
    if (out.isNull())
        return {};
    std::vector<float> paperRow(grey.width());
    for (int y = 0; y < grey.height(); ++y) {
        // Bilinear between block centres.
        const float gy = std::clamp((y + 0.5f) / kBlock - 0.5f, 0.f, grid.rows - 1.f);
        const int r0 = static_cast<int>(gy);
        const int r1 = std::min(grid.rows - 1, r0 + 1);
        const float fy = gy - r0;
        for (int x = 0; x < grey.width(); ++x) {
            const float gx = std::clamp((x + 0.5f) / kBlock - 0.5f, 0.f, grid.columns - 1.f);
            const int c0 = static_cast<int>(gx);
            const int c1 = std::min(grid.columns - 1, c0 + 1);
            const float fx = gx - c0;
            const float top = grid.at(c0, r0) * (1 - fx) + grid.at(c1, r0) * fx;
            const float bottom = grid.at(c0, r1) * (1 - fx) + grid.at(c1, r1) * fx;
            paperRow[x] = std::max(static_cast<float>(kDarkestPaper), top * (1 - fy) + bottom * fy);
        }
        const uchar* in = grey.constScanLine(y);
        uchar* row = out.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = static_cast<uchar>(std::min(255.f, 255.f * in[x] / paperRow[x] + 0.5f));
    }
    return out;
}

} // namespace ravelune::releve::ocr
