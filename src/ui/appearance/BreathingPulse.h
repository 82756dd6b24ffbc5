#pragma once

#include <QObject>
#include <functional>

class QVariantAnimation;

namespace ravelune::ui {

// The breathing of an error dot: full, faint, full again, every `kPeriodMs`, for as long as it
// runs. Each step of the opacity is handed to `repaint`'s owner through `opacity()`.
class BreathingPulse final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreathingPulse)

public:
    static constexpr int kPeriodMs = 1200;

    // `faintest` is the opacity at the middle of a breath; `repaint` runs at every step.
    BreathingPulse(qreal faintest, std::function<void()> repaint, QObject* parent);

    // Starts breathing (going on where it is if it already does), or stops at full opacity.
    void setRunning(bool running);
    bool isRunning() const;
    qreal opacity() const { return m_opacity; }

private:
    QVariantAnimation* m_animation;
    std::function<void()> m_repaint;
    qreal m_opacity = 1.0;
};

} // namespace ravelune::ui
