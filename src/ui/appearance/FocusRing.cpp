#include "ui/appearance/FocusRing.h"

#include "ui/appearance/Appearance.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace ravelune::ui {

namespace {

constexpr qreal kRadius = 8;
constexpr qreal kInnerWidth = 1.5;

bool isTextField(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

bool isKeyboardFocusReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// A popup reason after a key press gives true and after a click false; a mouse reason gives false
// even right after a key press.
bool showsFocus(Qt::FocusReason reason, bool keyboardLast) {
    if (isKeyboardFocusReason(reason))
        return true;
    return reason != Qt::MouseFocusReason && keyboardLast;
}

// Drawn over its target, deaf to the pointer.
class FocusRing::Overlay final : public QWidget {
public:
    explicit Overlay(const Appearance& appearance) : m_appearance(appearance) {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A button of the multicoloured mode rings in its own colour.
        const QColor colour = m_appearance.tokensFor(parentWidget())[Token::Accent];
        const qreal half = kWidth / 2.0;
        const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
        const qreal radius = std::min(kRadius, box.height() / 2);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, kWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, radius, radius);
        // A control filled with the accent (a dialog's main button) would hide the ring: a
        // line of the card colour just inside it keeps it seen there, and is lost on the card
        // colour of every other control.
        const QColor card = m_appearance.tokensFor(parentWidget())[Token::Card];
        const qreal inset = (kWidth + kInnerWidth) / 2;
        const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
        const qreal innerRadius = std::max<qreal>(0, radius - inset);
        painter.setPen(QPen(card, kInnerWidth));
        painter.drawRoundedRect(inner, innerRadius, innerRadius);
    }

private:
    const Appearance& m_appearance;
};

FocusRing::FocusRing(const Appearance& appearance, QObject* parent)
    : QObject(parent), m_appearance(appearance) {
    qApp->installEventFilter(this);
    connect(&appearance, &Appearance::changed, this, [this] {
        if (m_overlay)
            m_overlay->update();
    });
}

FocusRing::~FocusRing() {
    if (qApp)
        qApp->removeEventFilter(this);
    // The overlay belongs to its last target, not to this object, so it has to be deleted here;
    // the pointer is already null if that target took it along.
    delete m_overlay;
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // The filter sees the key before the widget does, so the flag is set by the time Tab moves
        // the focus.
        m_keyboardLast = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        // A click on the ringed control itself takes the ring away too.
        m_keyboardLast = false;
        drop();
        break;
    case QEvent::FocusIn:
        if (watched->isWidgetType())
            follow(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
        break;
    case QEvent::FocusOut:
        if (watched == m_target)
            drop();
        break;
    case QEvent::Resize:
        // No layout manages the overlay, so it has to follow the size of its target by hand.
        if (watched == m_target && m_overlay)
            m_overlay->setGeometry(m_target->rect());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::follow(QWidget* widget, Qt::FocusReason reason) {
    if (!showsFocus(reason, m_keyboardLast) || isTextField(widget) ||
        widget->property(kOwnRing).toBool()) {
        drop();
        return;
    }
    // One ring, moved from control to control; it goes with a control that is deleted.
    if (!m_overlay)
        m_overlay = new Overlay(m_appearance);
    m_target = widget;
    // Changing the parent hides a widget, so show has to come after it; raise puts the ring above
    // the target's other children.
    m_overlay->setParent(widget);
    m_overlay->setGeometry(widget->rect());
    m_overlay->raise();
    m_overlay->show();
}

void FocusRing::drop() {
    // The hidden overlay stays a child of the old target, ready to be moved by the next follow.
    m_target = nullptr;
    if (m_overlay)
        m_overlay->hide();
}

} // namespace ravelune::ui
