/*
 * Paints a rounded card in the current token colours and schedules a repaint whenever the
 * appearance announces a change.
 */
#include "ui/appearance/CardFace.h"

#include "ui/appearance/Appearance.h"

#include <QPainter>

namespace ravelune::ui {

CardFace::CardFace(const Appearance& appearance, qreal radius, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_radius(radius) {
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void CardFace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_appearance.color(Token::Border), 1));
    painter.setBrush(m_appearance.color(Token::Card));
    // A one-pixel pen straddles the outline: inset by half a pixel, the border fills exactly the
    // widget's outermost pixel instead of losing half its width to clipping.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

} // namespace ravelune::ui
