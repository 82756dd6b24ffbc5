/*
 * Builds small icons as vector paths and either paints them straight into a widget's painter or
 * renders them into a QIcon. glyphPath picks the helper that appends one icon's shapes to an empty
 * path, in 16-unit grid coordinates with y growing downwards. drawWorkspaceGlyph paints that path
 * through drawOnGlyphGrid, and workspaceGlyphIcon calls it on a transparent pixmap, so both routes
 * give the same drawing. Nothing is cached: the path is built anew at each draw.
 */
#include "ui/appearance/WorkspaceGlyphs.h"

#include "ui/appearance/Glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ravelune::ui {

namespace {

constexpr qreal kPenWidth = 1.4;

void addDocument(QPainterPath& p) {
    p.moveTo(4, 2);
    p.lineTo(9.5, 2);
    p.lineTo(12.5, 5);
    p.lineTo(12.5, 14);
    p.lineTo(4, 14);
    p.closeSubpath();
    p.moveTo(9.5, 2);
    p.lineTo(9.5, 5);
    p.lineTo(12.5, 5);
    p.moveTo(6, 8.5);
    p.lineTo(10.5, 8.5);
    p.moveTo(6, 11);
    p.lineTo(10.5, 11);
}

void addCalendar(QPainterPath& p) {
    p.addRoundedRect(QRectF(2.5, 3.5, 11, 10), 1.5, 1.5);
    p.moveTo(2.5, 7);
    p.lineTo(13.5, 7);
    p.moveTo(5.5, 2);
    p.lineTo(5.5, 5);
    p.moveTo(10.5, 2);
    p.lineTo(10.5, 5);
}

void addHistory(QPainterPath& p) {
    // A clock face open on its left, the opening ending in an arrow head: going back.
    p.arcMoveTo(QRectF(2.5, 2.5, 11, 11), 160);
    // Qt measures angles anticlockwise from three o'clock, so -320 sweeps clockwise from 160 to
    // -160, the same as 200. That leaves a gap of 40 degrees centred on the left side at 180.
    p.arcTo(QRectF(2.5, 2.5, 11, 11), 160, -320);
    p.moveTo(2.2, 4.5);
    p.lineTo(2.9, 7.1);
    p.lineTo(5.4, 6.2);
    p.moveTo(8, 5);
    p.lineTo(8, 8);
    p.lineTo(10, 9.5);
}

void addFloppy(QPainterPath& p) {
    p.moveTo(2.5, 2.5);
    p.lineTo(11, 2.5);
    p.lineTo(13.5, 5);
    p.lineTo(13.5, 13.5);
    p.lineTo(2.5, 13.5);
    p.closeSubpath();
    p.addRect(QRectF(5, 2.5, 5, 3.5));
    p.addRect(QRectF(4.5, 9, 7, 4.5));
}

void addTrash(QPainterPath& p) {
    p.moveTo(2.5, 4.5);
    p.lineTo(13.5, 4.5);
    p.moveTo(6, 4.5);
    p.lineTo(6.5, 2.5);
    p.lineTo(9.5, 2.5);
    p.lineTo(10, 4.5);
    p.moveTo(4, 4.5);
    p.lineTo(4.8, 13.5);
    p.lineTo(11.2, 13.5);
    p.lineTo(12, 4.5);
    p.moveTo(6.8, 7);
    p.lineTo(6.8, 11);
    p.moveTo(9.2, 7);
    p.lineTo(9.2, 11);
}

void addTable(QPainterPath& p) {
    p.addRoundedRect(QRectF(2, 3, 12, 10), 1.5, 1.5);
    p.moveTo(2, 6.5);
    p.lineTo(14, 6.5);
    p.moveTo(2, 9.8);
    p.lineTo(14, 9.8);
    p.moveTo(6.5, 3);
    p.lineTo(6.5, 13);
}

// The front sheet is a whole rounded rectangle. The back one is an open line that starts on the
// front sheet's top edge and ends on its left edge, so no stroke shows through the front.
void addCopy(QPainterPath& p) {
    p.addRoundedRect(QRectF(5.5, 5.5, 8, 8.5), 1.5, 1.5);
    p.moveTo(10.5, 5.5);
    p.lineTo(10.5, 3.5);
    p.quadTo(10.5, 2, 9, 2);
    p.lineTo(4, 2);
    p.quadTo(2.5, 2, 2.5, 3.5);
    p.lineTo(2.5, 9.5);
    p.quadTo(2.5, 11, 4, 11);
    p.lineTo(5.5, 11);
}

void addCheck(QPainterPath& p) {
    p.moveTo(3, 8.5);
    p.lineTo(6.5, 12);
    p.lineTo(13, 4.5);
}

void addThreeDots(QPainterPath& p) {
    for (const qreal y : {3.5, 8.0, 12.5})
        p.addEllipse(QPointF(8, y), 1.3, 1.3);
}

// Each icon is one path on the 16-unit grid, stroked; the dots are filled.
QPainterPath glyphPath(WorkspaceGlyph glyph) {
    QPainterPath p;
    // Without a matching case the path stays empty and nothing is drawn, so a new enum value needs
    // its case here.
    switch (glyph) {
    case WorkspaceGlyph::Document:
        addDocument(p);
        break;
    case WorkspaceGlyph::Calendar:
        addCalendar(p);
        break;
    case WorkspaceGlyph::History:
        addHistory(p);
        break;
    case WorkspaceGlyph::Floppy:
        addFloppy(p);
        break;
    case WorkspaceGlyph::Trash:
        addTrash(p);
        break;
    case WorkspaceGlyph::Table:
        addTable(p);
        break;
    case WorkspaceGlyph::Copy:
        addCopy(p);
        break;
    case WorkspaceGlyph::Check:
        addCheck(p);
        break;
    case WorkspaceGlyph::ThreeDots:
        addThreeDots(p);
        break;
    }
    return p;
}

} // namespace

void drawWorkspaceGlyph(QPainter& painter, WorkspaceGlyph glyph, const QRectF& box,
                        const QColor& colour) {
    drawOnGlyphGrid(painter, box, colour, kPenWidth, [glyph, &colour](QPainter& p) {
        // The dots are filled without a pen, as a stroke around them would widen their radius of
        // 1.3.
        if (glyph == WorkspaceGlyph::ThreeDots) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
        }
        p.drawPath(glyphPath(glyph));
    });
}

QIcon workspaceGlyphIcon(WorkspaceGlyph glyph, const QColor& colour, int side) {
    // The pixmap holds physical pixels: at a ratio of 2, a side of 16 gives 32 by 32. Setting the
    // ratio on it lets the painter keep working in logical units, so the box below is still 16 by
    // 16. Without an application object the ratio is 1.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap starts with undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawWorkspaceGlyph(painter, glyph, QRectF(0, 0, side, side), colour);
    // Painting ends before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace ravelune::ui
