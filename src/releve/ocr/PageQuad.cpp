#include "releve/ocr/PageQuad.h"

#include "releve/ocr/Binarise.h"
#include "releve/ocr/GreyImage.h"

#include <QDebug>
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

double polygonArea(const QPolygonF& quad) {
    double twice = 0;
    for (int i = 0; i < quad.size(); ++i) {
        const QPointF a = quad[i];
        const QPointF b = quad[(i + 1) % quad.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

bool isConvex(const QPolygonF& quad) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = quad[i];
        const QPointF b = quad[(i + 1) % 4];
        const QPointF c = quad[(i + 2) % 4];
        const double cross = (b.x() - a.x()) * (c.y() - b.y()) - (b.y() - a.y()) * (c.x() - b.x());
        const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (s == 0 || (sign != 0 && s != sign))
            return false;
        sign = s;
    }
    return true;
}

} // namespace

namespace {

// The convex hull of the shape, from the ends of its rows (their pixels' corners), by Andrew's
// monotone chain.
QPolygonF hullOf(const std::vector<uchar>& mask, int w, int h) {
    std::vector<QPointF> points;
    for (int y = 0; y < h; ++y) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < w; ++x)
            if (mask[static_cast<size_t>(y) * w + x]) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        points.push_back(QPointF(first, y));
        points.push_back(QPointF(first, y + 1));
        points.push_back(QPointF(last + 1, y));
        points.push_back(QPointF(last + 1, y + 1));
    }
    std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    auto cross = [](const QPointF& o, const QPointF& a, const QPointF& b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    std::vector<QPointF> hull(2 * points.size());
    size_t k = 0;
    for (const QPointF& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

// Hull vertices kept for the search of the largest quadrilateral: the ones that shape it most.
constexpr int kHullVertices = 36;

double triangleArea(const QPointF& a, const QPointF& b, const QPointF& c) {
    return std::abs((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x())) / 2;
}

// The largest quadrilateral with its corners among the hull's vertices, as top-left, top-right,
// bottom-right, bottom-left.
QPolygonF largestInscribedQuad(QPolygonF hull) {
    while (hull.size() > kHullVertices) {
        // Drop the vertex that adds the least area.
        qsizetype weakest = 0;
        double least = 1e18;
        for (qsizetype i = 0; i < hull.size(); ++i) {
            const double a = triangleArea(hull[(i + hull.size() - 1) % hull.size()], hull[i],
                                          hull[(i + 1) % hull.size()]);
            if (a < least) {
                least = a;
                weakest = i;
            }
        }
        hull.remove(weakest);
    }
    const qsizetype n = hull.size();
    if (n < 4)
        return {};
    double best = -1;
    QPolygonF quad;
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j)
            for (qsizetype k = j + 1; k < n; ++k)
                for (qsizetype l = k + 1; l < n; ++l) {
                    const QPolygonF candidate{hull[i], hull[j], hull[k], hull[l]};
                    const double a = polygonArea(candidate);
                    if (a > best) {
                        best = a;
                        quad = candidate;
                    }
                }
    // In screen order from the corner nearest the top-left.
    if ((quad[1].x() - quad[0].x()) * (quad[2].y() - quad[0].y()) -
            (quad[1].y() - quad[0].y()) * (quad[2].x() - quad[0].x()) <
        0)
        std::reverse(quad.begin(), quad.end());
    const auto first =
        std::min_element(quad.begin(), quad.end(), [](const QPointF& a, const QPointF& b) {
            return a.x() + a.y() < b.x() + b.y();
        });
    std::rotate(quad.begin(), first, quad.end());
    return quad;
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

struct Candidate {
    QPolygonF quad;
    int area = 0;
};

// The sheet as the bright shape above `level`, if that shape is a sheet lying on something darker.
std::optional<Candidate> sheetAbove(const QImage& small, int level) {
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
    return Candidate{quad, area};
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
                if (std::find(corners[c].begin(), corners[c].end(), candidate->quad[c]) ==
                    corners[c].end())
                    corners[c].push_back(candidate->quad[c]);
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
