#pragma once

#include "ui/common/SlidingPill.h"

#include <QWidget>

class QPropertyAnimation;

namespace ravelune::ui {

class Appearance;

// The highlight itself: the accent tint with the accent border, sliding to each new place in
// kSlideMs with a slight overshoot. It sits behind the bar's other children.
class PillHighlight final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PillHighlight)

public:
    static constexpr int kSlideMs = 380;

    PillHighlight(const Appearance& appearance, QWidget* bar);

    SlidingPill& pill() { return m_pill; }
    // The place the highlight is sliding to (its geometry once the animation ends).
    QRect target() const { return m_target; }
    const QPropertyAnimation& animation() const { return *m_animation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow(const PillStyle& style);

    const Appearance& m_appearance;
    SlidingPill m_pill;
    QPropertyAnimation* m_animation;
    QRect m_target;
};

} // namespace ravelune::ui
