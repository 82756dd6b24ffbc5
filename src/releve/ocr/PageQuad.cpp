#include "releve/ocr/PageQuad.h"

#include "releve/ocr/Binarise.h"
#include "releve/ocr/GreyImage.h"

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

std::optional<QPolygonF> findPageQuad(const QImage& grey) {
    if (grey.isNull() || grey.width() < 16 || grey.height() < 16)
        return std::nullopt;
    const double scale =
        std::min(1.0, static_cast<double>(kSearchSide) / std::max(grey.width(), grey.height()));
    const QImage small = scaleGrey(grey, scale);
    const int level = otsuLevel(small);
    int area = 0;
    const std::vector<uchar> mask = largestBrightShape(small, level, area);
    const double photoArea = static_cast<double>(small.width()) * small.height();
    if (area < kMinSheetShare * photoArea ||
        paperOnEdge(mask, small.width(), small.height()) > kMaxPaperOnEdge)
        return std::nullopt;

    // The corners are the shape's extreme points along the two diagonals.
    QPointF topLeft, topRight, bottomRight, bottomLeft;
    double minSum = 1e18, maxSum = -1e18, minDiff = 1e18, maxDiff = -1e18;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            if (!mask[static_cast<size_t>(y) * small.width() + x])
                continue;
            const double px = x + 0.5;
            const double py = y + 0.5;
            if (px + py < minSum) {
                minSum = px + py;
                topLeft = {px, py};
            }
            if (px + py > maxSum) {
                maxSum = px + py;
                bottomRight = {px, py};
            }
            if (px - py > maxDiff) {
                maxDiff = px - py;
                topRight = {px, py};
            }
            if (px - py < minDiff) {
                minDiff = px - py;
                bottomLeft = {px, py};
            }
        }
    QPolygonF quad{topLeft, topRight, bottomRight, bottomLeft};
    if (!isConvex(quad) || area < kMinFill * polygonArea(quad))
        return std::nullopt;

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
