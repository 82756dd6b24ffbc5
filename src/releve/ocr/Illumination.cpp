#include "releve/ocr/Illumination.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ravelune::releve::ocr {

namespace {

// Blocks about as wide as a printed character at 300 dpi: small enough to follow a shadow's edge,
// and most hold some paper; those filled with ink (a bold title, a logo, a dark table header) take
// the light of the paper around them.
constexpr int kBlock = 32;
// Paper below this is too dark to divide by: the block is ink or the table under the page.
constexpr int kDarkestPaper = 40;
// A block darker than this share of the brightest paper within reach holds no paper: a shadow
// darkens the paper by far less over two blocks. Holes are filled from their edge, a block's reach
// per pass.
constexpr float kHoleShare = 0.7f;
constexpr int kHoleReach = 2;
constexpr int kHoleFillPasses = 8;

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

// Blocks that hold no paper (a dark banner, a filled header) are much darker than the paper
// around them: they take that paper's light, from the edge of the hole inwards. A shadow darkens
// the paper gradually and keeps its own light, so the division lifts it to white. Then the grid is
// smoothed so the division does not print the block edges onto the page.
void fillAndSmooth(BlockGrid& grid) {
    for (int pass = 0; pass < kHoleFillPasses; ++pass) {
        BlockGrid next = grid;
        bool filled = false;
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c) {
                float around = 0;
                for (int dr = -kHoleReach; dr <= kHoleReach; ++dr)
                    for (int dc = -kHoleReach; dc <= kHoleReach; ++dc) {
                        const int cc = c + dc;
                        const int rr = r + dr;
                        if (cc >= 0 && rr >= 0 && cc < grid.columns && rr < grid.rows)
                            around = std::max(around, grid.at(cc, rr));
                    }
                if (grid.at(c, r) < kHoleShare * around) {
                    next.at(c, r) = around;
                    filled = true;
                }
            }
        grid = std::move(next);
        if (!filled)
            break;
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

struct Between {
    int first;
    int second;
    float share; // of the second; below 0 or above 1 past the outer centres
};

// The two block centres a pixel lies between along one axis of `count` blocks.
Between between(int pixel, int count) {
    const float at = (pixel + 0.5f) / kBlock - 0.5f;
    if (count < 2)
        return {0, 0, 0};
    const int first = std::clamp(static_cast<int>(std::floor(at)), 0, count - 2);
    return {first, first + 1, at - static_cast<float>(first)};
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
        // Bilinear between block centres, and carried on past the outer centres: a shadow that
        // deepens towards the page's edge goes on deepening in the last half block.
        const auto [r0, r1, fy] = between(y, grid.rows);
        for (int x = 0; x < grey.width(); ++x) {
            const auto [c0, c1, fx] = between(x, grid.columns);
            const float top = grid.at(c0, r0) * (1 - fx) + grid.at(c1, r0) * fx;
            const float bottom = grid.at(c0, r1) * (1 - fx) + grid.at(c1, r1) * fx;
            paperRow[x] =
                std::clamp(top * (1 - fy) + bottom * fy, static_cast<float>(kDarkestPaper), 255.f);
        }
        const uchar* in = grey.constScanLine(y);
        uchar* row = out.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = static_cast<uchar>(std::min(255.f, 255.f * in[x] / paperRow[x] + 0.5f));
    }
    return out;
}

} // namespace ravelune::releve::ocr
