#include "releve/ocr/PageQuad.h"

#include "releve/ocr/Binarise.h"
#include "releve/ocr/GreyImage.h"
#include "releve/ocr/QuadGeometry.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace ravelune::releve::ocr {

namespace {

// The search works on a small copy: the sheet's outline needs no detail, and a small copy keeps the
// flood fill within a fraction of a millisecond per photo.
constexpr int kSearchSide = 480;
// A sheet smaller than this share of the photo is not what was photographed.
constexpr double kMinSheetShare = 0.2;
// How much of the quadrilateral the bright shape must fill to be taken for it: a sheet folded,
// cut by the photo's edge or lying on a bright table is read uncorrected.
constexpr double kMinFill = 0.9;
// Corners nearer than this share of the photo's size to the photo's own corners: the photo is
// already the sheet (a scan), nothing to correct.
constexpr double kUncorrectedMargin = 0.02;
// A sheet photographed lies on something darker all round; paper along more than this share of the
// picture's edge is a scan (its page fills the picture, a dark banner at most breaking its
// outline) or a photo cut inside the sheet, and either is read uncorrected.
constexpr double kMaxPaperOnEdge = 0.3;
// Levels tried below Otsu's, for a sheet partly in shadow.
constexpr int kLowerLevels = 10;
constexpr int kLevelStep = 8;
// The test of a side: points along it, how far either side of it, by how many grey levels the
// paper must be brighter, and on what share of the weakest side.
constexpr int kEdgeSamples = 40;
constexpr double kEdgeOffset = 3;
constexpr int kEdgeStep = 10;
constexpr double kMinEdgeSupport = 0.6;
constexpr double kSupportTolerance = 0.1;

double paperOnEdge(const std::vector<uchar>& mask, int w, int h) {
    int paper = 0;
    for (int x = 0; x < w; ++x)
        paper += mask[x] + mask[static_cast<size_t>(h - 1) * w + x];
    for (int y = 1; y + 1 < h; ++y)
        paper += mask[static_cast<size_t>(y) * w] + mask[static_cast<size_t>(y) * w + w - 1];
    return static_cast<double>(paper) / (2.0 * w + 2.0 * (h - 2));
}

// The largest 4-connected bright shape, as a mask of the small picture.
std::vector<uchar> largestBrightShape(const QImage& small, int level, int& area) {
    const int w = small.width();
    const int h = small.height();
    std::vector<int> label(static_cast<size_t>(w) * h, 0);
    std::vector<int> stack;
    int bestLabel = 0;
    int bestArea = 0;
    int next = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t start = static_cast<size_t>(y) * w + x;
            if (label[start] != 0 || small.constScanLine(y)[x] <= level)
                continue;
            ++next;
            int size = 0;
            stack.assign(1, static_cast<int>(start));
            label[start] = next;
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                ++size;
                const int px = p % w;
                const int py = p / w;
                const int around[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
                for (const auto& q : around) {
                    if (q[0] < 0 || q[1] < 0 || q[0] >= w || q[1] >= h)
                        continue;
                    const size_t i = static_cast<size_t>(q[1]) * w + q[0];
                    if (label[i] == 0 && small.constScanLine(q[1])[q[0]] > level) {
                        label[i] = next;
                        stack.push_back(static_cast<int>(i));
                    }
                }
            }
            if (size > bestArea) {
                bestArea = size;
                bestLabel = next;
            }
        }
    area = bestArea;
    std::vector<uchar> mask(label.size(), 0);
    for (size_t i = 0; i < label.size(); ++i)
        mask[i] = label[i] == bestLabel && bestLabel != 0;
    return mask;
}

// How well a quadrilateral's sides follow the sheet's edge: the share of points along its weakest
// side where the paper just inside is brighter than the table just outside.
double edgeSupport(const QImage& small, const QPolygonF& quad) {
    auto at = [&small](QPointF p) -> int {
        const int x = static_cast<int>(p.x());
        const int y = static_cast<int>(p.y());
        if (x < 0 || y < 0 || x >= small.width() || y >= small.height())
            return -1;
        return small.constScanLine(y)[x];
    };
    double weakest = 1;
    for (int side = 0; side < 4; ++side) {
        const QPointF from = quad[side];
        const QPointF to = quad[(side + 1) % 4];
        const QLineF line(from, to);
        if (line.length() < 1)
            return 0;
        // Clockwise on screen, the outside of each side is to its left: (dy, -dx).
        const QPointF outward(line.dy() / line.length(), -line.dx() / line.length());
        int supported = 0;
        for (int i = 1; i <= kEdgeSamples; ++i) {
            const QPointF p = line.pointAt((i - 0.5) / kEdgeSamples * 0.9 + 0.05);
            const int inside = at(p - outward * kEdgeOffset);
            const int outside = at(p + outward * kEdgeOffset);
            supported += inside >= 0 && outside >= 0 && inside - outside > kEdgeStep;
        }
        weakest = std::min(weakest, static_cast<double>(supported) / kEdgeSamples);
    }
    return weakest;
}

// The sheet as the bright shape above `level`, if that shape is a sheet lying on something darker.
std::optional<QPolygonF> sheetAbove(const QImage& small, int level) {
    int area = 0;
    const std::vector<uchar> mask = largestBrightShape(small, level, area);
    const double photoArea = static_cast<double>(small.width()) * small.height();
    if (area < kMinSheetShare * photoArea ||
        paperOnEdge(mask, small.width(), small.height()) > kMaxPaperOnEdge)
        return std::nullopt;

    // The corners are those of the largest quadrilateral inside the shape's convex hull: a text
    // line's gap or a speck on the table does not move it, and a shape that is no quadrilateral
    // (a sheet leaking into a bright table) fills it poorly.
    QPolygonF quad = largestInscribedQuad(hullOf(mask, small.width(), small.height()));
    if (quad.size() != 4 || !isConvex(quad) || area < kMinFill * polygonArea(quad))
        return std::nullopt;
    return quad;
}

} // namespace

std::optional<QPolygonF> findPageQuad(const QImage& grey) {
    if (grey.isNull() || grey.width() < 16 || grey.height() < 16)
        return std::nullopt;
    const double scale =
        std::min(1.0, static_cast<double>(kSearchSide) / std::max(grey.width(), grey.height()));
    const QImage small = scaleGrey(grey, scale);
    // Otsu's level splits the sheet from the table when the light is even. A shadow across the
    // sheet puts part of it below that level, a bright table joins part of it at lower ones: each
    // level gives its guess of each corner, and the four corners kept are those whose sides run
    // along a step from brighter paper to darker table over most of their length.
    std::vector<QPointF> corners[4];
    const int otsu = otsuLevel(small);
    for (int step = 0; step <= kLowerLevels; ++step) {
        const int level = otsu - step * kLevelStep;
        if (level <= 0)
            break;
        if (const auto candidate = sheetAbove(small, level))
            for (int c = 0; c < 4; ++c)
                if (std::find(corners[c].begin(), corners[c].end(), (*candidate)[c]) ==
                    corners[c].end())
                    corners[c].push_back((*candidate)[c]);
    }
    if (corners[0].empty())
        return std::nullopt;
    struct Scored {
        QPolygonF quad;
        double support;
        double area;
    };
    std::vector<Scored> scored;
    double bestSupport = 0;
    for (const QPointF& a : corners[0])
        for (const QPointF& b : corners[1])
            for (const QPointF& c : corners[2])
                for (const QPointF& d : corners[3]) {
                    const QPolygonF candidate{a, b, c, d};
                    if (!isConvex(candidate))
                        continue;
                    scored.push_back(
                        {candidate, edgeSupport(small, candidate), polygonArea(candidate)});
                    bestSupport = std::max(bestSupport, scored.back().support);
                }
    if (bestSupport < kMinEdgeSupport)
        return std::nullopt;
    // Among the quadrilaterals about as well supported as the best, the largest: a corner cut by
    // a shadow loses little support, and the whole sheet is wanted.
    QPolygonF quad;
    double largest = 0;
    for (const Scored& candidate : scored)
        if (candidate.support >= bestSupport - kSupportTolerance && candidate.area > largest) {
            largest = candidate.area;
            quad = candidate.quad;
        }

    const QPointF photoCorners[4] = {
        {0, 0},
        {static_cast<double>(small.width()), 0},
        {static_cast<double>(small.width()), static_cast<double>(small.height())},
        {0, static_cast<double>(small.height())}};
    const double margin = kUncorrectedMargin * std::max(small.width(), small.height()) + 1.5;
    bool alreadyUpright = true;
    for (int i = 0; i < 4; ++i)
        alreadyUpright = alreadyUpright && QLineF(quad[i], photoCorners[i]).length() <= margin;
    if (alreadyUpright)
        return std::nullopt;

    const double backX = static_cast<double>(grey.width()) / small.width();
    const double backY = static_cast<double>(grey.height()) / small.height();
    for (QPointF& corner : quad)
        corner = {corner.x() * backX, corner.y() * backY};
    return quad;
}

QPolygonF cornersOf(QSizeF size) {
    return {QPointF(0, 0), QPointF(size.width(), 0), QPointF(size.width(), size.height()),
            QPointF(0, size.height())};
}

QSize uprightSize(const QPolygonF& quad) {
    const double top = QLineF(quad[0], quad[1]).length();
    const double bottom = QLineF(quad[3], quad[2]).length();
    const double left = QLineF(quad[0], quad[3]).length();
    const double right = QLineF(quad[1], quad[2]).length();
    return {static_cast<int>(std::lround(std::max(top, bottom))),
            static_cast<int>(std::lround(std::max(left, right)))};
}

} // namespace ravelune::releve::ocr
