#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace ravelune::ui {

// The line icons of a case panel: its fields, buttons and menus.
enum class WorkspaceGlyph {
    Document,
    Calendar,
    Floppy,
    ThreeDots,
    Trash,
    Table,
    Copy,
    Check,
    History
};

// Draws the icon inside the box, on a 16-unit grid scaled to the box's smaller side.
void drawWorkspaceGlyph(QPainter& painter, WorkspaceGlyph glyph, const QRectF& box,
                        const QColor& colour);

// The icon as a QIcon of `side` pixels (sharp on high-density screens), for fields and menus.
QIcon workspaceGlyphIcon(WorkspaceGlyph glyph, const QColor& colour, int side = 16);

} // namespace ravelune::ui
