/*
 * Draws the line icons from strokes and outlines laid down in a 16 by 16 space. drawGlyph picks
 * the shape and hands it to drawOnGlyphGrid, which sets up the painter, runs the shape's function
 * and puts the painter back. The shape functions therefore set no pen, brush or transform of their
 * own.
 */
#include "ui/appearance/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace ravelune::ui {

namespace {

constexpr qreal kGridUnits = 16;

// The grid's centre is (8, 8) and y grows downwards, so angles turn clockwise from the right:
// polar(7.2, 90) is (8, 15.2), near the bottom edge.
QPointF polar(qreal radius, qreal degrees) {
    const qreal a = qDegreesToRadians(degrees);
    return {8 + radius * qCos(a), 8 + radius * qSin(a)};
}

void sun(QPainter& p) {
    p.drawEllipse(QPointF(8, 8), 3.2, 3.2);
    for (int ray = 0; ray < 8; ++ray)
        p.drawLine(polar(5.4, ray * 45.0), polar(7.2, ray * 45.0));
}

void moon(QPainter& p) {
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 6, 6);
    QPainterPath bite;
    // Overlaps the disc's upper right, so subtracting it leaves one crescent outline; drawing two
    // circles would show both edges in full.
    bite.addEllipse(QPointF(11, 5), 5, 5);
    p.drawPath(disc.subtracted(bite));
}

void gear(QPainter& p) {
    QPainterPath outline;
    constexpr int kTeeth = 8;
    for (int tooth = 0; tooth < kTeeth; ++tooth) {
        const qreal toothAngle = tooth * 360.0 / kTeeth;
        // Root, tip, tip, root: the first tooth spans -17 to 17 degrees and the next starts at 28,
        // so the line joining them forms the valley.
        const QPointF points[] = {polar(5.2, toothAngle - 17), polar(7.2, toothAngle - 9),
                                  polar(7.2, toothAngle + 9), polar(5.2, toothAngle + 17)};
        if (tooth == 0)
            outline.moveTo(points[0]);
        for (const QPointF& point : points)
            outline.lineTo(point);
    }
    outline.closeSubpath();
    p.drawPath(outline);
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
}

void cross(QPainter& p) {
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void plus(QPainter& p) {
    p.drawLine(QPointF(8, 3), QPointF(8, 13));
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
}

void broom(QPainter& p) {
    p.drawLine(QPointF(13.5, 2.5), QPointF(8.5, 7.5));
    QPainterPath head;
    head.moveTo(6.5, 6.5);
    head.lineTo(9.5, 9.5);
    head.lineTo(7, 13.5);
    head.lineTo(2.5, 9);
    head.closeSubpath();
    p.drawPath(head);
    p.drawLine(QPointF(4.6, 11.2), QPointF(6.4, 9.4));
}

constexpr qreal kPenWidth = 1.5;

void drawOne(QPainter& painter, Glyph glyph) {
    switch (glyph) {
    case Glyph::Sun:
        sun(painter);
        break;
    case Glyph::Moon:
        moon(painter);
        break;
    case Glyph::Gear:
        gear(painter);
        break;
    case Glyph::Close:
        cross(painter);
        break;
    case Glyph::Plus:
        plus(painter);
        break;
    case Glyph::Broom:
        broom(painter);
        break;
    case Glyph::None:
        break;
    }
}

} // namespace

void drawOnGlyphGrid(QPainter& painter, const QRectF& box, const QColor& colour, qreal penWidth,
                     const std::function<void(QPainter&)>& draw) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(box.width(), box.height());
    // Moved before scaling, so the offset stays in the caller's units: a 40 by 20 box at the
    // origin gives side 20, an offset of (10, 0) and a scale of 1.25.
    painter.translate(box.center() - QPointF(side / 2, side / 2));
    painter.scale(side / kGridUnits, side / kGridUnits);
    painter.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    painter.restore();
}

void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& colour) {
    if (glyph == Glyph::None)
        return;
    drawOnGlyphGrid(painter, box, colour, kPenWidth, [glyph](QPainter& p) { drawOne(p, glyph); });
}

} // namespace ravelune::ui
