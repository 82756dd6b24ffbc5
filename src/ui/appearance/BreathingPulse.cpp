/*
 * Drives a looping opacity animation and calls the owner's repaint callback at each new value; the
 * owner reads the opacity back while painting.
 */
#include "ui/appearance/BreathingPulse.h"

#include <QVariantAnimation>

namespace ravelune::ui {

BreathingPulse::BreathingPulse(qreal faintest, std::function<void()> repaint, QObject* parent)
    : QObject(parent), m_animation(new QVariantAnimation(this)), m_repaint(std::move(repaint)) {
    m_animation->setDuration(kPeriodMs);
    m_animation->setLoopCount(-1);
    // Equal values at both ends let one loop run into the next without a jump. With a faintest of
    // 0.4, the opacity is 0.7 after 300 ms and 0.4 after 600 ms.
    m_animation->setKeyValueAt(0.0, 1.0);
    m_animation->setKeyValueAt(0.5, faintest);
    m_animation->setKeyValueAt(1.0, 1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Stored before the callback runs, so that a paint made from it sees the new value.
        m_opacity = value.toReal();
        m_repaint();
    });
}

void BreathingPulse::setRunning(bool running) {
    if (running) {
        if (m_animation->state() != QAbstractAnimation::Running)
            m_animation->start();
        return;
    }
    m_animation->stop();
    // The callback is not run here: full opacity shows at the owner's next paint.
    m_opacity = 1.0;
}

bool BreathingPulse::isRunning() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

} // namespace ravelune::ui
