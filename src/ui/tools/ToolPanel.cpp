/*
 * Builds a floating card and runs its opening animation. openAt() stores the target, lets the
 * subclass refresh its content through opened(), sizes the panel and starts the animation, whose
 * values go through step() to set position and opacity. step(1.0) is the one end state, reached by
 * the animation or forced by finishOpening(). close() stops a running animation, then hides the
 * panel and calls closed().
 */
#include "ui/tools/ToolPanel.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/CardFace.h"
#include "ui/appearance/CardShadow.h"
#include "ui/appearance/InterfaceFont.h"
#include "ui/common/PanelStyle.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace ravelune::ui {

namespace {

// Room around the card for its raised shadow (blur 16, 4 down): deeper below since it falls.
constexpr QMargins kShadowRoom(16, 12, 16, 20);
constexpr int kPadding = 10;
constexpr int kSpacing = 8;
constexpr qreal kRadius = 10;
constexpr qreal kTitlePixels = 11;
constexpr qreal kTextPixels = 13;

} // namespace

ToolPanel::ToolPanel(const Appearance& appearance, const QString& title, int cardWidth,
                     QWidget* window)
    : QWidget(window), m_appearance(appearance), m_card(new CardFace(appearance, kRadius, this)),
      m_title(new QLabel(title, m_card)), m_head(new QHBoxLayout), m_body(new QVBoxLayout),
      m_opening(new QVariantAnimation(this)) {
    // The system font whatever the interface font.
    QFont panelFont = interfaceFont(QLatin1String(kSystemFontKey));
    setFont(panelFont);
    setPixelSize(this, kTextPixels);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kShadowRoom);
    // Keeps the panel at its layout's size hint, so it grows and shrinks with its content while
    // open.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(m_card);
    m_card->setObjectName(QStringLiteral("toolCard"));
    m_card->setFixedWidth(cardWidth);
    new CardShadow(*m_card, appearance, qRound(kRadius), CardShadow::Depth::Raised);

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    m_head->setContentsMargins(0, 0, 0, 0);
    m_head->setSpacing(kSpacing);
    m_title->setObjectName(QStringLiteral("toolTitle"));
    m_title->setProperty("tone", QStringLiteral("muted"));
    setPixelSize(m_title, kTitlePixels, QFont::Bold);
    QFont titleFont = m_title->font();
    titleFont.setCapitalization(QFont::AllUppercase);
    titleFont.setLetterSpacing(QFont::PercentageSpacing, 106);
    m_title->setFont(titleFont);
    m_head->addWidget(m_title, 1);
    column->addLayout(m_head);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(kSpacing);
    column->addLayout(m_body);

    m_opening->setDuration(kOpenMs);
    m_opening->setStartValue(0.0);
    m_opening->setEndValue(1.0);
    m_opening->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_opening, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { step(value.toReal()); });
    connect(m_opening, &QVariantAnimation::finished, this, [this] { step(1.0); });
    hide();
}

ToolPanel::~ToolPanel() = default;

int ToolPanel::cardWidth() const {
    return m_card->width();
}

QRect ToolPanel::cardGeometry() const {
    // Built from the target and not from pos(), so the answer is already the final one while the
    // card is still moving.
    return QRect(m_target, m_card->size());
}

void ToolPanel::openAt(const QPoint& at) {
    m_target = at;
    // The order matters: opened() may change the content and keepSystemFamily() the fonts, and
    // both affect the size that adjustSize() then takes.
    opened();
    keepSystemFamily();
    adjustSize();
    raise();
    show();
    // step() removes the effect at the end of an opening, so a new one is needed here. An opening
    // stopped by close() leaves its effect in place, and that one is used again.
    if (!graphicsEffect())
        setGraphicsEffect(new QGraphicsOpacityEffect(this));
    // Sets the starting place and zero opacity before the first paint, so the card does not flash
    // in its old state.
    step(0.0);
    m_opening->start();
}

void ToolPanel::keepSystemFamily() {
    // Under the window's style sheet a widget does not take its parent's font: each one is
    // given the system family, keeping its own size and weight.
    const QStringList families = interfaceFont(QLatin1String(kSystemFontKey)).families();
    for (QWidget* widget : findChildren<QWidget*>()) {
        // Widgets that already have the family are left alone, which makes repeated calls cheap.
        if (widget->font().families() == families)
            continue;
        QFont own = widget->font();
        own.setFamilies(families);
        widget->setFont(own);
    }
}

void ToolPanel::close() {
    if (m_opening->state() == QAbstractAnimation::Running)
        m_opening->stop();
    // closed() runs only when a visible panel is hidden, so a second close() does not call it
    // again.
    if (isVisible()) {
        hide();
        closed();
    }
}

void ToolPanel::finishOpening() {
    if (m_opening->state() == QAbstractAnimation::Running)
        m_opening->stop();
    // Stopping an animation midway does not emit finished(), so the end state is set by hand.
    // Calling it on a panel that is already open changes nothing.
    step(1.0);
}

void ToolPanel::step(qreal progress) {
    const int lift = qRound(kUnfold * (1.0 - progress));
    // The target is the card's corner, so the shadow's room is taken off. For a target of (100,
    // 50) the widget starts at (84, 28), with a lift of 10, and ends at (84, 38).
    move(m_target - QPoint(kShadowRoom.left(), kShadowRoom.top() + lift));
    if (progress >= 1.0) {
        // Drawn directly once open: the effect would soften the text.
        setGraphicsEffect(nullptr);
        return;
    }
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect()))
        fade->setOpacity(progress);
}

} // namespace ravelune::ui
