/*
 * Paints one line of text in a rounded box, taking the colours from Appearance at each paint.
 * setText() keeps the string and asks for a repaint; the shortening is done in paintEvent(), so
 * text() still returns the whole string when its end is cut.
 */
#include "ui/tools/CalcDisplay.h"

#include "ui/appearance/Appearance.h"
#include "ui/common/PanelStyle.h"

#include <QPainter>

namespace ravelune::ui {

namespace {

constexpr qreal kDisplayPixels = 22;
constexpr int kDisplayPadding = 8;
constexpr qreal kRadius = 8;

} // namespace

CalcDisplay::CalcDisplay(const Appearance& appearance, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_text(QStringLiteral("0")) {
    setObjectName(QStringLiteral("calcDisplay"));
    setPixelSize(this, kDisplayPixels, QFont::Bold);
    setMinimumHeight(kMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Résultat"));
}

void CalcDisplay::setText(const QString& text) {
    // The same text again costs neither a repaint nor a change of the accessible description.
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleDescription(text);
    update();
}

QSize CalcDisplay::sizeHint() const {
    // A font line of 30 px gives 30 + 16 = 46; one of 20 px would give 36, so the minimum of 42 is
    // used.
    return {kMinHeight, std::max(kMinHeight, fontMetrics().height() + 2 * kDisplayPadding)};
}

void CalcDisplay::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokens[Token::Border2], 1));
    painter.setBrush(tokens[Token::Bg]);
    // A 1-px pen is centred on its path: the half-pixel inset puts the border on whole pixels,
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    const QRect inside = rect().adjusted(kDisplayPadding + 2, 0, -kDisplayPadding - 2, 0);
    painter.setPen(tokens[Token::Text]);
    painter.drawText(inside, Qt::AlignRight | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, inside.width()));
}

} // namespace ravelune::ui
