/*
 * Turns a mask of set pixels into four ordered corners that fill as much of its outline as
 * possible. hullOf wraps the pixels in a convex polygon; largestInscribedQuad thins such a polygon
 * and compares sets of four of its vertices by polygonArea. isConvex is a separate check on four
 * corners already in order. The functions share no state, and because y grows downwards, a
 * positive cross product is a clockwise turn on screen.
 */
#include "releve/ocr/QuadGeometry.h"

#include <QPointF>
#include <algorithm>
#include <cmath>

namespace ravelune::releve::ocr {

// Shoelace sum: the modulo joins the last corner to the first, and the absolute value makes either
// direction round the outline give the same area. A unit square sums to 2, hence 1.
double polygonArea(const QPolygonF& quad) {
    double twice = 0;
    for (int i = 0; i < quad.size(); ++i) {
        const QPointF a = quad[i];
        const QPointF b = quad[(i + 1) % quad.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

// Reads indices 0 to 3, so the caller must pass at least four points. A crossed outline turns both
// ways and fails.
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
        // A pixel covers a whole unit: one at (3, 2) gives corners from (3, 2) to (4, 3), an area
        // of 1 rather than a point.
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
        // Popping on zero too drops repeated points and those along a straight edge.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // The return pass starts one before the last point, already on the hull; `lower` stops it
    // popping the first chain.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The return pass ends on the starting point again, so that repeat is dropped.
    hull.resize(k > 0 ? k - 1 : 0);
    return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

namespace {

// Hull vertices kept for the search of the largest quadrilateral: the ones that shape it most.
constexpr int kHullVertices = 36;

double triangleArea(const QPointF& a, const QPointF& b, const QPointF& c) {
    return std::abs((b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x())) / 2;
}

} // namespace

// The largest quadrilateral with its corners among the hull's vertices, as top-left, top-right,
// bottom-right, bottom-left.
QPolygonF largestInscribedQuad(QPolygonF hull) {
    // Four nested loops follow: 36 vertices already make 58,905 candidates. Areas are measured
    // afresh after each removal, since the neighbours' triangles change.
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
    // Below any area, so the first candidate is always taken and `quad` has four points to index
    // afterwards.
    double best = -1;
    QPolygonF quad;
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = i + 1; j < n; ++j)
            for (qsizetype k = j + 1; k < n; ++k)
                for (qsizetype l = k + 1; l < n; ++l) {
                    // Rising indices keep the hull's order, so the sides do not cross.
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
    // Rotating keeps the clockwise order set above, so top-right, bottom-right and bottom-left
    // follow.
    std::rotate(quad.begin(), first, quad.end());
    return quad;
}

} // namespace ravelune::releve::ocr
