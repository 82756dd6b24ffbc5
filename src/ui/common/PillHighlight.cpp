/*
 * Draws a rounded tint under the active child of a bar. SlidingPill measures that child and emits
 * measured; follow then places the highlight at once or animates its geometry, and paintEvent
 * draws it at whatever size it has reached.
 */
#include "ui/common/PillHighlight.h"

#include "ui/appearance/Appearance.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPropertyAnimation>

namespace ravelune::ui {

namespace {
constexpr qreal kRadius = 8;
// OutBack's default overshoot (1.70158) swings too far for a 30 px high tab.
constexpr qreal kOvershoot = 0.9;
} // namespace

PillHighlight::PillHighlight(const Appearance& appearance, QWidget* bar)
    : QWidget(bar), m_appearance(appearance), m_pill(bar),
      m_animation(new QPropertyAnimation(this, "geometry", this)) {
    setObjectName(QStringLiteral("tabPill"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setDuration(kSlideMs);
    QEasingCurve curve(QEasingCurve::OutBack);
    curve.setOvershoot(kOvershoot);
    m_animation->setEasingCurve(curve);
    hide();
    m_pill.ignore(this);
    connect(&m_pill, &SlidingPill::measured, this, &PillHighlight::follow);
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void PillHighlight::follow(const PillStyle& style) {
    m_animation->stop();
    if (!style.visible) {
        m_target = {};
        hide();
        return;
    }
    m_target = style.geometry;
    lower();
    if (isHidden()) {
        // Appearing: straight under the active tab, nothing to slide from.
        setGeometry(m_target);
        show();
        return;
    }
    // A slide cut short goes on from where it stood: stopped at x = 60 on the way from 0 to 100,
    // the next one starts at 60.
    m_animation->setStartValue(geometry());
    m_animation->setEndValue(m_target);
    m_animation->start();
}

void PillHighlight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_appearance.color(Token::AccentBorder), 1));
    painter.setBrush(m_appearance.color(Token::AccentBg));
    // The 1 px pen straddles its path, so half a pixel of inset keeps the border inside: in a
    // widget 100 px wide the path runs from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

} // namespace ravelune::ui
