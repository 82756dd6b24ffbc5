#include "ui/common/ModalLayer.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/CardFace.h"
#include "ui/appearance/CardShadow.h"
#include "ui/appearance/FocusRing.h"
#include "ui/common/ModalFocus.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QVBoxLayout>

namespace ravelune::ui {

ModalLayer::ModalLayer(const Appearance& appearance, const Look& look, QWidget* window)
    : QWidget(window), m_appearance(appearance), m_look(look),
      m_card(new CardFace(appearance, look.radius, this)), m_cardLayout(new QVBoxLayout(m_card)) {
    m_card->setObjectName(QStringLiteral("dialogCard"));
    m_cardLayout->setContentsMargins(look.padding, look.padding, look.padding, look.padding);
    m_cardLayout->setSpacing(12);
    new CardShadow(*m_card, appearance, qRound(look.radius), CardShadow::Depth::Raised);
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
    setFocusPolicy(Qt::StrongFocus);
    // The layer holds the focus for its dialog until Tab brings it to a control: no ring round
    // the whole window.
    setProperty(FocusRing::kOwnRing, true);
    window->installEventFilter(this);
    setGeometry(window->rect());
    hide();
}

ModalLayer::~ModalLayer() {
    if (ModalFocus* focus = ModalFocus::find(*this); focus && isVisible())
        focus->closing(*this);
}

QWidget* ModalLayer::hostFor(QWidget* inside) {
    QWidget* window = inside->window();
    if (const auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget())
        return main->centralWidget();
    return window;
}

void ModalLayer::open() {
    setGeometry(parentWidget()->rect());
    raise();
    const bool wasShown = isVisible();
    ModalFocus::of(*this).opened(*this);
    show();
    placeCard();
    // Keys go to the dialog from now on (Escape, Tab through its buttons). Opened again with new
    // content, it keeps the control the user was on.
    QWidget* focused = window()->focusWidget();
    if (!wasShown || !focused || (focused != this && !isAncestorOf(focused)))
        setFocus(Qt::OtherFocusReason);
}

void ModalLayer::setVisible(bool visible) {
    // The focus goes back before the layer hides: hidden with the focus, it would pass it to
    // the next control of the window's chain, behind.
    if (ModalFocus* focus = ModalFocus::find(*this); focus && !visible && isVisible())
        focus->closing(*this);
    QWidget::setVisible(visible);
}

bool ModalLayer::event(QEvent* event) {
    // No shortcut of the window acts behind the dialog: a key its controls did not take as their
    // own stops here.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool ModalLayer::focusNextPrevChild(bool next) {
    if (!isVisible())
        return QWidget::focusNextPrevChild(next);
    // Round the dialog's own controls, as a dialog window's Tab goes.
    QWidget* from = window()->focusWidget();
    if (!from || (from != this && !isAncestorOf(from)))
        from = this;
    for (QWidget* widget = next ? from->nextInFocusChain() : from->previousInFocusChain();
         widget != from;
         widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain()) {
        if (isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
            widget->isVisible() && widget->isEnabled() && !widget->focusProxy()) {
            widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ModalLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_appearance.color(m_look.dim));
}

void ModalLayer::mousePressEvent(QMouseEvent* event) {
    m_pressedOnLayer = !m_card->geometry().contains(event->position().toPoint());
    event->accept();
}

void ModalLayer::mouseReleaseEvent(QMouseEvent* event) {
    const bool onLayer = !m_card->geometry().contains(event->position().toPoint());
    if (std::exchange(m_pressedOnLayer, false) && onLayer)
        Q_EMIT backdropClicked();
    event->accept();
}

void ModalLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        return;
    }
    // Nothing behind the dialog takes a key its controls left.
    event->accept();
}

void ModalLayer::wheelEvent(QWheelEvent* event) {
    // The page behind stays where it is while a dialog is open.
    event->accept();
}

void ModalLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCard();
}

void ModalLayer::placeCard() {
    m_card->setGeometry(cardGeometry());
}

QRect ModalLayer::cardGeometry() const {
    const int available = width() - 2 * m_look.layerMargin;
    const int cardWidth = std::max(0, std::min(m_look.maxWidth, available));
    const int cardHeight = m_card->heightForWidth(cardWidth) > 0 ? m_card->heightForWidth(cardWidth)
                                                                 : m_card->sizeHint().height();
    return {(width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight};
}

} // namespace ravelune::ui
