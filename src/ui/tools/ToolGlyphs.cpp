/*
 * Draws the tool icons in one given colour. Calendar and Clock are handed over to the workspace
 * glyphs; Grid and Calculator are built here as paths in 16-unit coordinates and stroked through
 * drawOnGlyphGrid().
 */
#include "ui/tools/ToolGlyphs.h"

#include "ui/appearance/Glyphs.h"
#include "ui/appearance/WorkspaceGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace ravelune::ui {

namespace {

constexpr qreal kPenWidth = 1.4;

QPainterPath grid() {
    QPainterPath p;
    p.addRoundedRect(QRectF(2, 2, 12, 12), 1.5, 1.5);
    // Lines at 6 and 10 cut the square from 2 to 14 into three cells of 4 units each way.
    for (const qreal at : {6.0, 10.0}) {
        p.moveTo(at, 2);
        p.lineTo(at, 14);
        p.moveTo(2, at);
        p.lineTo(14, at);
    }
    return p;
}

QPainterPath calculator() {
    QPainterPath p;
    p.addRoundedRect(QRectF(3, 1.5, 10, 13), 1.5, 1.5);
    p.addRect(QRectF(5.2, 3.8, 5.6, 2.7));
    return p;
}

} // namespace

void drawToolGlyph(QPainter& painter, ToolGlyph glyph, const QRectF& box, const QColor& colour) {
    // There is no default case, so a compiler can warn when a new glyph is not handled here.
    switch (glyph) {
    case ToolGlyph::Calendar:
        drawWorkspaceGlyph(painter, WorkspaceGlyph::Calendar, box, colour);
        return;
    case ToolGlyph::Clock:
        drawWorkspaceGlyph(painter, WorkspaceGlyph::History, box, colour);
        return;
    case ToolGlyph::Grid:
    case ToolGlyph::Calculator:
        break;
    }
    drawOnGlyphGrid(painter, box, colour, kPenWidth, [glyph, &colour](QPainter& p) {
        p.drawPath(glyph == ToolGlyph::Grid ? grid() : calculator());
        if (glyph == ToolGlyph::Calculator) {
            // The keys, as dots.
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            // Nine dots under the screen, which ends at 3.8 + 2.7 = 6.5. The columns are centred
            // on 8, the middle of the body, which runs from 3 to 13.
            for (const qreal y : {8.6, 10.6, 12.6}) {
                for (const qreal x : {5.8, 8.0, 10.2})
                    p.drawEllipse(QPointF(x, y), 0.75, 0.75);
            }
        }
    });
}

} // namespace ravelune::ui
