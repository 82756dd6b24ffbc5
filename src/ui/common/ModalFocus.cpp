/*
 * Keeps a stack of open dialog layers for one top-level window and steers the focus by it. Layers
 * report through opened and closing, while the application's focus changes reach follow, which
 * remembers the control inside the topmost layer or pulls a stray focus back. Stack entries hold
 * pointers that clear when their object dies, so opened, closing and follow prune dead entries and
 * top skips them.
 */
#include "ui/common/ModalFocus.h"

#include "ui/common/ModalLayer.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace ravelune::ui {

namespace {

bool canTakeFocus(const QWidget* widget) {
    return widget && widget->isVisible() && widget->isEnabled() &&
           widget->focusPolicy() != Qt::NoFocus;
}

bool holds(const QWidget& layer, const QWidget* widget) {
    return widget && (widget == &layer || layer.isAncestorOf(widget));
}

} // namespace

ModalFocus& ModalFocus::of(QWidget& window) {
    if (ModalFocus* found = find(window))
        return *found;
    return *new ModalFocus(*window.window());
}

ModalFocus* ModalFocus::find(const QWidget& window) {
    // Direct children only: a window nested under this one has its own object, which must not be
    // taken for this window's.
    return window.window()->findChild<ModalFocus*>(QString(), Qt::FindDirectChildrenOnly);
}

bool ModalFocus::anyOpen(const QWidget& widget) {
    const ModalFocus* found = find(widget);
    return found && found->top();
}

ModalFocus::ModalFocus(QWidget& window) : QObject(&window), m_window(window) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
}

ModalFocus::~ModalFocus() = default;

void ModalFocus::opened(ModalLayer& layer) {
    dropClosed();
    const auto found = std::find_if(m_open.begin(), m_open.end(),
                                    [&layer](const Open& open) { return open.layer == &layer; });
    if (found != m_open.end())
        return;
    // opened must run before the layer takes the focus, or `before` would name a control inside
    // the layer itself.
    m_open.push_back({&layer, m_window.focusWidget(), nullptr});
}

void ModalFocus::closing(ModalLayer& layer) {
    const auto found = std::find_if(m_open.begin(), m_open.end(),
                                    [&layer](const Open& open) { return open.layer == &layer; });
    if (found == m_open.end())
        return;
    const Open closed = *found;
    // Removed before any setFocus: that call comes back through follow, which would otherwise pull
    // the focus into the closing layer again.
    m_open.erase(found);
    dropClosed();
    // Only the layer that holds the focus gives it back; one closed under another leaves it.
    if (!holds(layer, m_window.focusWidget()))
        return;
    const ModalLayer* below = top();
    // With B open over A, closing B returns to `before` only if that control lies in A; a control
    // behind A is refused, and A gets the focus through focusInto.
    const bool beforeUsable = canTakeFocus(closed.before) && !holds(layer, closed.before) &&
                              (!below || holds(*below, closed.before));
    if (beforeUsable) {
        closed.before->setFocus(Qt::OtherFocusReason);
    } else if (below) {
        focusInto(m_open.back());
    } else if (m_focusBehind) {
        m_focusBehind();
    }
    // Whatever had it, the focus does not stay in a layer that is going.
    if (holds(layer, m_window.focusWidget()))
        m_window.setFocus(Qt::OtherFocusReason);
}

ModalLayer* ModalFocus::top() const {
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
        if (it->layer)
            return it->layer;
    }
    return nullptr;
}

void ModalFocus::follow(QWidget* now) {
    dropClosed();
    if (m_open.empty() || m_moving)
        return;
    Open& open = m_open.back();
    if (holds(*open.layer, now)) {
        open.last = now;
        return;
    }
    // A control of another window (a drop-down's list, a file dialog) has its own keys.
    if (now ? now->window() != &m_window : QApplication::activeWindow() != &m_window)
        return;
    // The setFocus inside focusInto emits focusChanged and re-enters follow; the flag makes that
    // inner call return.
    m_moving = true;
    focusInto(open);
    m_moving = false;
}

void ModalFocus::focusInto(const Open& open) {
    if (canTakeFocus(open.last) && holds(*open.layer, open.last))
        open.last->setFocus(Qt::OtherFocusReason);
    else
        open.layer->setFocus(Qt::OtherFocusReason);
}

void ModalFocus::dropClosed() {
    std::erase_if(m_open, [](const Open& open) { return open.layer.isNull(); });
}

} // namespace ravelune::ui
