/*
 * Replaces the look, size and click area of a QCheckBox and leaves its state, keyboard handling
 * and signals to Qt. Colours are looked up at each paint and not stored, so a repaint is enough to
 * follow a change of appearance.
 */
#include "ui/workspace/ReleveTick.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/WorkspaceGlyphs.h"

#include <QPainter>

namespace ravelune::ui {

namespace {

constexpr qreal kRadius = 4;
constexpr int kGlyphInset = 2;
constexpr qreal kDisabledOpacity = 0.45;

} // namespace

ReleveTick::ReleveTick(const Appearance& appearance, const QString& text, QWidget* parent)
    : QCheckBox(text, parent), m_appearance(appearance) {
    setCursor(Qt::PointingHandCursor);
    // Has Qt repaint when the pointer enters or leaves, which the border needs since paintEvent
    // reads underMouse().
    setAttribute(Qt::WA_Hover);
}

QSize ReleveTick::sizeHint() const {
    // A label 100 px wide gives 16 + 8 + 100 + 4 = 128 px.
    return {kBox + kGap + fontMetrics().horizontalAdvance(text()) + 4, kHeight};
}

void ReleveTick::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so the square, mark and label fade together.
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);
    // Half-pixel edges make the 1-px pen cover whole pixels: at height 26 the square runs from 5.5
    // to 20.5.
    const QRectF box(1.5, (height() - kBox) / 2.0 + 0.5, kBox - 1, kBox - 1);
    const bool ticked = isChecked();
    const QColor accent = m_appearance.color(Token::Accent);
    painter.setPen(QPen(ticked || underMouse() ? accent : m_appearance.color(Token::Border2), 1));
    painter.setBrush(ticked ? accent : m_appearance.color(Token::Card));
    painter.drawRoundedRect(box, kRadius, kRadius);
    if (ticked)
        drawWorkspaceGlyph(painter, WorkspaceGlyph::Check,
                           box.adjusted(kGlyphInset, kGlyphInset, -kGlyphInset, -kGlyphInset),
                           m_appearance.color(Token::AccentText));
    painter.setPen(m_appearance.color(Token::Text));
    const QRect textRect = rect().adjusted(kBox + kGap, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

} // namespace ravelune::ui
