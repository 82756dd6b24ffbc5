/*
 * Finds the bar's active child and reports its geometry. Event filters on the bar and its child
 * widgets call update, which defers one measureNow to the event loop; measured is emitted only if
 * the result differs from the last one.
 */
#include "ui/common/SlidingPill.h"

#include <QChildEvent>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ravelune::ui {

namespace {

QWidget* activeChild(const QWidget* bar) {
    if (!bar)
        return nullptr;
    for (QObject* child : bar->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // isHidden, not isVisible: a child counts even while the bar itself is not shown yet.
        if (widget && !widget->isHidden() &&
            widget->property(SlidingPill::kActiveProperty).toBool())
            return widget;
    }
    return nullptr;
}

} // namespace

SlidingPill::SlidingPill(QWidget* bar) : QObject(bar), m_bar(bar) {
    bar->installEventFilter(this);
    for (QObject* child : bar->children())
        watch(child);
}

PillStyle SlidingPill::pillStyle() const {
    const QWidget* child = activeChild(m_bar);
    if (!child)
        return {};
    return {true, child->geometry()};
}

UnderlineStyle SlidingPill::underlineStyle() const {
    const PillStyle pill = pillStyle();
    return {pill.visible, pill.geometry.left(), pill.geometry.width()};
}

void SlidingPill::update() {
    if (std::exchange(m_pending, true))
        return;
    // A burst of events, such as ten moves from one layout pass, ends in one measurement once
    // control returns to the event loop.
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a change made by a listener of measured can schedule another
        // round.
        m_pending = false;
        measureNow();
    });
}

void SlidingPill::watch(QObject* child) {
    if (child->isWidgetType())
        child->installEventFilter(this);
}

void SlidingPill::measureNow() {
    const PillStyle style = pillStyle();
    if (style == m_last)
        return;
    m_last = style;
    Q_EMIT measured(style);
}

bool SlidingPill::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The child may still be under construction here; watch asks only isWidgetType, which can
        // already be relied on.
        if (watched == m_bar)
            watch(static_cast<QChildEvent*>(event)->child());
        update();
        break;
    case QEvent::ChildRemoved:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::DynamicPropertyChange:
    case QEvent::LayoutRequest:
        update();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ravelune::ui
