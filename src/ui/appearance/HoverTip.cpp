/*
 * Shows a text bubble above a widget, driven by the enter and leave events of the whole
 * application. Entering a widget looks for the nearest tip text from it up through its parents;
 * showFor then stores the anchor and text, measures the bubble and places it. Painting measures
 * the same stored text again, so body and geometry agree. Leaving the anchor, or entering a widget
 * of the same window that has no tip, hides the bubble.
 */
#include "ui/appearance/HoverTip.h"

#include "ui/appearance/Appearance.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace ravelune::ui {

namespace {

constexpr int kTextPixels = 11;
constexpr int kPadV = 4;
constexpr int kPadH = 8;
constexpr int kArrow = 4;
// Measured from the body, so the 4 px arrow takes half of it and 4 px stay free above the element.
constexpr int kGapAbove = 8;
constexpr int kMinLeft = 4;
constexpr qreal kRadius = 6;

} // namespace

// An element at left 100, top 50, width 40 with a body of 60 by 22 gives (90, 20). At left 0 and
// width 20 the centred value is -20, so x becomes 4.
QPoint hoverTipPosition(const QRect& elementInWindow, const QSize& bodySize) {
    const int centred = elementInWindow.left() + elementInWindow.width() / 2 - bodySize.width() / 2;
    return {std::max(kMinLeft, centred), elementInWindow.top() - bodySize.height() - kGapAbove};
}

HoverTip::HoverTip(const Appearance& appearance, QWidget* window)
    : QWidget(window), m_appearance(appearance) {
    setObjectName(QStringLiteral("hoverTip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont small = font();
    small.setPixelSize(kTextPixels);
    small.setWeight(QFont::Normal);
    setFont(small);
    hide();
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
    qApp->installEventFilter(this);
}

HoverTip::~HoverTip() {
    qApp->removeEventFilter(this);
}

// The search goes by object name, so this string must match the one set in the constructor.
HoverTip* HoverTip::of(const QWidget* widget) {
    return widget ? widget->window()->findChild<HoverTip*>(QStringLiteral("hoverTip")) : nullptr;
}

QSize HoverTip::bodySize() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 2 * kPadH, metrics.height() + 2 * kPadV};
}

void HoverTip::showFor(const QWidget* anchor, const QRect& rect, const QString& text) {
    if (!anchor || text.isEmpty()) {
        hideTip();
        return;
    }
    m_anchor = anchor;
    // The text has to be stored before bodySize is called, since that measures the stored text.
    m_text = text;
    const QSize body = bodySize();
    // mapTo requires the tip's parent to be an ancestor of the anchor.
    const QRect inWindow(anchor->mapTo(parentWidget(), rect.topLeft()), rect.size());
    setGeometry(
        QRect(hoverTipPosition(inWindow, body), QSize(body.width(), body.height() + kArrow)));
    raise();
    show();
    update();
}

void HoverTip::hideTip() {
    m_anchor = nullptr;
    hide();
}

bool HoverTip::isInWindow(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == window();
}

const QWidget* HoverTip::carrierOf(QObject* watched) const {
    if (!isInWindow(watched))
        return nullptr;
    auto* widget = static_cast<QWidget*>(watched);
    // The nearest text wins, and the climb stops before the window, so a text set on the window
    // itself is not used.
    for (const QWidget* w = widget; w && w != window(); w = w->parentWidget()) {
        if (!w->property(kTextProperty).toString().isEmpty())
            return w;
    }
    return nullptr;
}

bool HoverTip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        // Entering a child of a carrier finds the same carrier again by climbing, so its tip
        // stays.
        if (const QWidget* carrier = carrierOf(watched))
            showFor(carrier, carrier->rect(), carrier->property(kTextProperty).toString());
        else if (m_anchor && watched != m_anchor.data() && isInWindow(watched))
            // From part of a view that shows its own tips onto one of its children.
            hideTip();
    } else if (event->type() == QEvent::Leave && watched == m_anchor.data()) {
        hideTip();
    }
    return QWidget::eventFilter(watched, event);
}

void HoverTip::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    const QSize body = bodySize();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, body.width(), body.height()), kRadius, kRadius);
    const qreal middle = body.width() / 2.0;
    QPainterPath arrow;
    arrow.moveTo(middle - kArrow, body.height());
    arrow.lineTo(middle + kArrow, body.height());
    arrow.lineTo(middle, body.height() + kArrow);
    arrow.closeSubpath();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens[Token::Text]);
    // Body and arrow are merged into one shape so that no antialiased seam shows between them.
    painter.drawPath(shape.united(arrow));
    painter.setPen(tokens[Token::Card]);
    painter.drawText(QRect(0, 0, body.width(), body.height()), Qt::AlignCenter, m_text);
}

} // namespace ravelune::ui
