#include "ui/timeline/FriseShapes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace ravelune::ui::frise {

namespace {

// Pieces of a quarter of a circle: at the strip's sizes no corner shows them.
constexpr int kPieces = 8;

struct Direction {
    double x;
    double y;
};

// The directions of a whole turn, starting at 0 and going the way the y axis points.
const std::array<Direction, 4 * kPieces>& tour() {
    static const auto directions = [] {
        std::array<Direction, 4 * kPieces> d{};
        for (std::size_t i = 0; i < d.size(); ++i) {
            const double angle =
                2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(d.size());
            d[i] = {std::cos(angle), std::sin(angle)};
        }
        return d;
    }();
    return directions;
}

// The arc of a quarter `quart` (0: from +x to +y, then on) around `c`, both ends included.
void quart(QPolygonF& points, QPointF c, double rayon, int quartier) {
    const auto& d = tour();
    for (int i = 0; i <= kPieces; ++i) {
        const Direction& u = d[static_cast<std::size_t>((quartier * kPieces + i) % (4 * kPieces))];
        points << QPointF(c.x() + rayon * u.x, c.y() + rayon * u.y);
    }
}

} // namespace

QPolygonF circle(QPointF centre, double rayon) {
    QPolygonF points;
    points.reserve(4 * kPieces);
    for (const Direction& u : tour())
        points << QPointF(centre.x() + rayon * u.x, centre.y() + rayon * u.y);
    return points;
}

QPolygonF rectangleArrondi(const QRectF& rect, double rayon) {
    const double r = std::min({rayon, rect.width() / 2, rect.height() / 2});
    QPolygonF points;
    points.reserve(4 * (kPieces + 1));
    quart(points, {rect.right() - r, rect.bottom() - r}, r, 0);
    quart(points, {rect.left() + r, rect.bottom() - r}, r, 1);
    quart(points, {rect.left() + r, rect.top() + r}, r, 2);
    quart(points, {rect.right() - r, rect.top() + r}, r, 3);
    return points;
}

QPolygonF stadium(QPointF a, QPointF b, double largeur) {
    const double r = largeur / 2;
    const QPointF ab = b - a;
    const double longueur = std::hypot(ab.x(), ab.y());
    // The direction along the line, and the half turn of each end around it.
    const double ux = longueur > 0 ? ab.x() / longueur : 1;
    const double uy = longueur > 0 ? ab.y() / longueur : 0;
    QPolygonF points;
    points.reserve(2 * (2 * kPieces + 1));
    const auto bout = [&](QPointF c, double sens) {
        for (int i = 0; i <= 2 * kPieces; ++i) {
            const double angle = std::numbers::pi * (static_cast<double>(i) / (2 * kPieces) - 0.5);
            const double ca = std::cos(angle);
            const double sa = std::sin(angle);
            // Rotated from the line's direction: forward for the end, backward for the start.
            const double dx = sens * (ux * ca - uy * sa);
            const double dy = sens * (uy * ca + ux * sa);
            points << QPointF(c.x() + r * dx, c.y() + r * dy);
        }
    };
    bout(b, 1);
    bout(a, -1);
    return points;
}

} // namespace ravelune::ui::frise
