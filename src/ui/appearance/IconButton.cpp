/*
 * Paints a button whose look is worked out afresh at each paint from the appearance's tokens and a
 * few flags. The setters and focus handlers only record state and ask for a repaint; paintEvent
 * then turns that state into three colours, draws the frame and places the glyph and text.
 * sizeHint and paintEvent share the same spacing constants, so the content is centred by the width
 * the hint computes.
 */
#include "ui/appearance/IconButton.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/FocusRing.h"
#include "ui/appearance/PrideMarker.h"

#include <QFocusEvent>
#include <QPainter>

namespace ravelune::ui {

namespace {

// Equal to the side of the glyph grid, so one grid unit is one logical pixel in this button.
constexpr int kGlyphSide = 16;
constexpr int kGap = 6;
constexpr int kSidePadding = 10;
constexpr int kHeight = 32;
constexpr qreal kRadius = 8;
constexpr qreal kDimmedOpacity = 0.35;

} // namespace

IconButton::IconButton(const Appearance& appearance, Glyph glyph, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance), m_glyph(glyph) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Focus from the keyboard only, so that a clicked button does not stay highlighted.
    setFocusPolicy(Qt::TabFocus);
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void IconButton::setGlyph(Glyph glyph) {
    m_glyph = glyph;
    update();
}

void IconButton::setDashed(bool dashed) {
    m_dashed = dashed;
    update();
}

void IconButton::setDangerOnHover(bool danger) {
    m_danger = danger;
    update();
}

void IconButton::setDimmed(bool dimmed) {
    if (m_dimmed == dimmed)
        return;
    m_dimmed = dimmed;
    // Pointer events pass to what lies beneath, while the focus policy is left alone, so Tab and
    // the keys still work.
    setAttribute(Qt::WA_TransparentForMouseEvents, dimmed);
    update();
}

QSize IconButton::sizeHint() const {
    if (text().isEmpty())
        return {kHeight, kHeight};
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int glyphWidth = m_glyph == Glyph::None ? 0 : kGlyphSide + kGap;
    // With a glyph and a text 50 pixels wide: 2 * 10 + 16 + 6 + 50 = 92.
    return {kSidePadding * 2 + glyphWidth + textWidth, kHeight};
}

void IconButton::paintEvent(QPaintEvent*) {
    const TokenSet tokens = m_appearance.tokensFor(this);
    // Dimming cancels only the hover; a press or keyboard focus still highlights a dimmed button.
    const bool hot = (underMouse() && !m_dimmed) || isDown() || m_keyboardFocus;
    QColor content = tokens[Token::Text];
    QColor fill = Qt::transparent;
    // A button of the multicoloured mode shows its own colour at rest: its frame.
    QColor border = tokens[PrideMarker::colourOf(this) ? Token::AccentBorder : Token::Border];
    if (hot) {
        content = tokens[m_danger ? Token::Red : Token::Accent];
        fill = tokens[m_danger ? Token::RedBg : Token::AccentBg];
        border = tokens[m_danger ? Token::Red : Token::AccentBorder];
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_dimmed)
        painter.setOpacity(kDimmedOpacity);
    QPen pen(border, 1);
    if (m_dashed)
        pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(fill);
    // The 1-pixel pen is centred on its path, so half a pixel of inset keeps the whole frame
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);

    if (text().isEmpty()) {
        const QRectF box(QPointF(), QSizeF(kGlyphSide, kGlyphSide));
        // The centre is taken from a QRectF because QRect::center() rounds to whole pixels: 16
        // rather than 15 for a 32-pixel side.
        drawGlyph(painter, m_glyph, box.translated(QRectF(rect()).center() - box.center()),
                  content);
        return;
    }
    const QSize hint = sizeHint();
    // Spare width is split evenly: at 112 wide with a hint of 92, the glyph starts at 20 and the
    // text at 42.
    qreal x = (width() - hint.width()) / 2.0 + kSidePadding;
    if (m_glyph != Glyph::None) {
        drawGlyph(painter, m_glyph,
                  QRectF(x, (height() - kGlyphSide) / 2.0, kGlyphSide, kGlyphSide), content);
        x += kGlyphSide + kGap;
    }
    painter.setPen(content);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void IconButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    // Shown only when the focus came by Tab: a window's first focus is nobody's choice.
    m_keyboardFocus = isKeyboardFocusReason(event->reason());
    update();
}

void IconButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    m_keyboardFocus = false;
    update();
}

} // namespace ravelune::ui
