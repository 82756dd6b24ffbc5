/*
 * Routes key presses made anywhere in the window to the calculator while it is active. setActive
 * puts an application-wide event filter in place or takes it away; eventFilter then asks
 * takesKeysFrom whether the press may be taken, and calcKeyFor which calculator key it means. Qt
 * sends a ShortcutOverride before the KeyPress itself, so a claimed key can pass here twice: the
 * first pass reserves it, the second acts on it.
 */
#include "ui/common/ModalLayer.h"
#include "ui/tools/CalcKeyMap.h"
#include "ui/tools/ToolPanelCalc.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ravelune::ui {

namespace {

// Focus in one of these means the keys are typed for it, not for the calculator.
bool isTypingTarget(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

} // namespace

void ToolPanelCalc::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ToolPanelCalc::takesKeysFrom(QObject* receiver) const {
    auto* widget = qobject_cast<QWidget*>(receiver);
    // An application filter also sees events sent to objects that are not widgets, such as the
    // QWindow; these pass through, so that one press is not counted twice.
    if (!m_active || !widget || widget->window() != window())
        return false;
    QWidget* focused = QApplication::focusWidget();
    // With no focused widget the casts all give null, and the calculator takes the key.
    if (isTypingTarget(focused))
        return false;
    // A question on screen answers its own keys (Escape, Enter).
    for (QWidget* up = focused; up; up = up->parentWidget()) {
        if (qobject_cast<ModalLayer*>(up))
            return false;
    }
    return true;
}

bool ToolPanelCalc::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !takesKeysFrom(watched))
        return ToolPanel::eventFilter(watched, event);
    auto* press = static_cast<QKeyEvent*>(event);
    const std::optional<QString> key = calcKeyFor(press->key(), press->modifiers(), press->text());
    const bool escape = press->key() == Qt::Key_Escape && press->modifiers() == Qt::NoModifier;
    if (!key && !escape)
        return ToolPanel::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Ours: no shortcut of the window may take it first.
        event->accept();
        return true;
    }
    // Escape goes one level at a time: it puts the history away first, and asks for closing only
    // when no history is shown.
    if (escape) {
        if (m_historyShown)
            setHistoryShown(false);
        else
            Q_EMIT closeRequested();
        return true;
    }
    setHistoryShown(false);
    // The local event pointer hides the method of the same name, hence this->.
    this->press(*key);
    return true;
}

} // namespace ravelune::ui
