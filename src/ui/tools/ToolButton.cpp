/*
 * Paints a button made of an icon and a word, centred together as one group. The look is worked
 * out at each paint from the active flag, the hover and pressed states and the current colours.
 * setActive() is separate from QAbstractButton's checked state: a click does not change it, so the
 * owner has to.
 */
#include "ui/tools/ToolButton.h"

#include "ui/appearance/Appearance.h"
#include "ui/common/PanelStyle.h"

#include <QPainter>

namespace ravelune::ui {

namespace {
constexpr int kPadding = 9;
constexpr int kGap = 5;
constexpr qreal kRadius = 8;
constexpr qreal kTextPixels = 12.5;
} // namespace

ToolButton::ToolButton(const Appearance& appearance, ToolGlyph glyph, const QString& word,
                       const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance), m_glyph(glyph) {
    setAttribute(Qt::WA_Hover);
    setText(word);
    setToolTip(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // Focus from the keyboard only, so that a clicked button does not stay marked.
    setFocusPolicy(Qt::TabFocus);
    setPixelSize(this, kTextPixels, QFont::DemiBold);
    setFixedHeight(kHeight);
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void ToolButton::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    update();
}

QSize ToolButton::sizeHint() const {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // A word 40 px wide gives 18 + 12 + 5 + 40 = 75. paintEvent() centres with this same width, so
    // the two must agree.
    return {kPadding * 2 + kGlyphSide + kGap + textWidth, kHeight};
}

void ToolButton::paintEvent(QPaintEvent*) {
    const TokenSet tokens = m_appearance.tokensFor(this);
    QColor content = tokens[Token::Muted];
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    // Active comes before hover: the pointer changes nothing on an active button.
    if (m_active) {
        content = tokens[Token::Accent];
        fill = tokens[Token::AccentBg];
        border = tokens[Token::AccentBorder];
    } else if (underMouse() || isDown()) {
        content = tokens[Token::Text];
        fill = tokens[Token::AccentBg];
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A transparent border has an alpha of 0 and gets no pen at all; the active state alone sets a
    // visible one.
    painter.setPen(border.alpha() ? QPen(border, 1) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);

    // Shares the spare width between both sides: 95 px for a hint of 75 leaves 10 on the left, so
    // the icon starts at 10 + 9 = 19.
    const qreal x = (width() - sizeHint().width()) / 2.0 + kPadding;
    drawToolGlyph(painter, m_glyph,
                  QRectF(x, (height() - kGlyphSide) / 2.0, kGlyphSide, kGlyphSide), content);
    painter.setPen(content);
    // This rectangle runs past the right edge, which does not move the word since it is
    // left-aligned.
    painter.drawText(QRectF(x + kGlyphSide + kGap, 0, width(), height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace ravelune::ui
