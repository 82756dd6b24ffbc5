/*
 * Draws and sizes one tab: a save dot, the case's text cut to the room it has, and a child cross.
 * The setters store state, then ask for a repaint or a new geometry, and paintEvent builds the
 * picture from that state. Three widths (sizeHint, bareWidth, leastWidth) go out to the row that
 * shares the bar, and setCrossRoom brings part of its decision back. Whether the cross shows is
 * decided in crossShown alone, so whatever changes one of its grounds has to apply it again to the
 * child button. Measuring and eliding are cached, because layout and painting ask for them often.
 */
#include "ui/workspace/WorkspaceTab.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/BreathingPulse.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/Glyphs.h"
#include "ui/common/SlidingPill.h"
#include "ui/common/WorkspaceShortcuts.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <cmath>

namespace ravelune::ui {

namespace {

// The text starts at 10 + 7 + 6 = 23 px. The cross adds 6 + 18 and the right edge 4, so a tab with
// its cross is 51 px wider than its text.
constexpr int kPadLeft = 10;
constexpr int kPadRight = 4;
constexpr int kDot = 7;
constexpr int kGap = 6;
constexpr int kCross = 18;
constexpr int kMaxTextWidth = 200;
constexpr qreal kRadius = 8;
constexpr qreal kTextPixels = 12.5;
constexpr qreal kEmptyDotOpacity = 0.35;
constexpr qreal kPulseFaintest = 0.35;

// The small cross inside a tab.
class TabCloseButton final : public QAbstractButton {
public:
    TabCloseButton(const Appearance& appearance, QWidget* parent)
        : QAbstractButton(parent), m_appearance(appearance) {
        setObjectName(QStringLiteral("tabClose"));
        // Has Qt repaint the button when the pointer enters or leaves, which keeps the
        // underMouse() tests in paintEvent current.
        setAttribute(Qt::WA_Hover);
        setToolTip(QStringLiteral("Fermer"));
        setAccessibleName(QStringLiteral("Fermer"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(kCross, kCross);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const TokenSet tokens = m_appearance.tokensFor(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(tokens[Token::RedBg]);
            painter.drawEllipse(QRectF(rect()));
        }
        // A margin of 4 px on each side leaves the glyph a 10 px square inside the 18 px button.
        drawGlyph(painter, Glyph::Close, QRectF(rect()).adjusted(4, 4, -4, -4),
                  tokens[underMouse() ? Token::Red : Token::Muted]);
    }

private:
    const Appearance& m_appearance;
};

} // namespace

// The error state leaves the switch for the final return, so a value without a case of its own
// also shows red rather than passing for saved.
QColor saveDotColour(store::SaveState state, const TokenSet& tokens) {
    switch (state) {
    case store::SaveState::Empty:
        return colors::withAlpha(tokens[Token::Muted], kEmptyDotOpacity);
    case store::SaveState::Loading:
        return tokens[Token::Accent];
    case store::SaveState::Saved:
        return tokens[Token::Green];
    case store::SaveState::Dirty:
        return tokens[Token::Amber];
    case store::SaveState::Local:
        return tokens[Token::PinkLight];
    case store::SaveState::Error:
        break;
    }
    return tokens[Token::Red];
}

WorkspaceTab::WorkspaceTab(const Appearance& appearance, const QString& wsId, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance), m_wsId(wsId),
      m_close(new TabCloseButton(appearance, this)),
      m_pulse(new BreathingPulse(
          kPulseFaintest, [this] { update(); }, this)) {
    setObjectName(QStringLiteral("workspaceTab"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    // The cross knows no case: the tab adds its own id here. The click goes to the child, so the
    // tab's own clicked signal, which activates, is not sent.
    connect(m_close, &QAbstractButton::clicked, this, [this] { Q_EMIT closeClicked(m_wsId); });
    // The tokens are read afresh at each paint, so a change of appearance needs a repaint and
    // nothing else.
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void WorkspaceTab::setWorkspaceText(const QString& text) {
    if (text == this->text())
        return;
    setText(text);
    refreshToolTips();
    updateGeometry();
}

// The digit is added to Qt::Key_0 in refreshToolTips, so it has to lie between 0 and 9: 3 gives
// Ctrl+3.
void WorkspaceTab::setShortcutDigit(std::optional<int> digit) {
    m_digit = digit;
    refreshToolTips();
}

void WorkspaceTab::refreshToolTips() {
    // The tab's title is its case's text; its shortcut follows. The cross of the active case
    // is the one Ctrl+W stands for.
    namespace keys = workspaceShortcuts;
    setToolTip(
        m_digit ? keys::withShortcut(
                      text(), QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + *m_digit)))
                : text());
    m_close->setToolTip(m_active
                            ? keys::withShortcut(QStringLiteral("Fermer"), keys::kCloseWorkspace)
                            : QStringLiteral("Fermer"));
}

void WorkspaceTab::setSaveState(store::SaveState state) {
    m_state = state;
    // The pulse runs in the error state only; any other state stops it. Its opacity is applied to
    // the dot alone, in paintEvent.
    m_pulse->setRunning(state == store::SaveState::Error);
    update();
}

bool WorkspaceTab::isPulsing() const {
    return m_pulse->isRunning();
}

void WorkspaceTab::setActive(bool active) {
    // Set before the rest: the tooltips, crossShown and labelFont below all read it.
    m_active = active;
    refreshToolTips();
    // The bar's sliding highlight looks for this mark.
    setProperty(SlidingPill::kActiveProperty, active);
    m_close->setVisible(crossShown());
    // The active text is bold and so has another width: the size hint changes with the mark, not
    // only the colour.
    updateGeometry();
    update();
}

// The animation finds its target by the property name "pop", which must match the Q_PROPERTY in
// the header. It deletes itself at the end, and as a child of the tab it also goes if the tab is
// destroyed halfway.
void WorkspaceTab::popIn() {
    auto* animation = new QPropertyAnimation(this, "pop", this);
    animation->setDuration(kPopMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QEasingCurve curve(QEasingCurve::OutBack);
    curve.setOvershoot(1.2);
    animation->setEasingCurve(curve);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void WorkspaceTab::setPop(qreal pop) {
    m_pop = pop;
    update();
}

QFont WorkspaceTab::labelFont() const {
    // Drawn only: set as the widget's font before it is styled, it would have the style sheet
    // matched for the tab and its cross twice.
    QFont label = font();
    // Converts pixels to points, because setPixelSize takes whole numbers only: at 96 dpi, 12.5 px
    // become 12.5 * 72 / 96 = 9.375 pt.
    label.setPointSizeF(kTextPixels * 72.0 / logicalDpiY());
    label.setBold(m_active);
    return label;
}

// The room follows crossShown. A 120 px tab leaves its text 120 - 23 - 24 - 4 = 69 px with the
// cross and 93 px without, so pointing at a tab whose cross has no room shortens the text and
// leaves the tab's width alone.
QRect WorkspaceTab::textRect() const {
    const int textLeft = kPadLeft + kDot + kGap;
    const int crossRoom = crossShown() ? kGap + kCross : 0;
    return {textLeft, 0, width() - textLeft - crossRoom - kPadRight, height()};
}

// No updateGeometry here: sizeHint counts the cross whether or not it has room, so the row's
// decision cannot change the widths it was based on.
void WorkspaceTab::setCrossRoom(bool room) {
    if (m_crossRoom == room)
        return;
    m_crossRoom = room;
    m_close->setVisible(crossShown());
    update();
}

bool WorkspaceTab::crossShown() const {
    return m_crossRoom || m_active || underMouse();
}

// With a text width of 80 px the hint is 131 px and this gives 107 px.
int WorkspaceTab::bareWidth() const {
    return sizeHint().width() - kGap - kCross;
}

int WorkspaceTab::leastWidth() const {
    // Three characters and the ellipsis: a tab names its case even in the narrowest bar.
    const QFontMetrics metrics(labelFont());
    // The ellipsis is counted even when the text has three characters or fewer, so for such a text
    // the result can exceed bareWidth.
    const int start = metrics.horizontalAdvance(text().left(3) + QChar(0x2026)) + 1;
    return kPadLeft + kDot + kGap + start + (m_active ? kGap + kCross : 0) + kPadRight;
}

QString WorkspaceTab::shownText() const {
    return QFontMetrics(labelFont()).elidedText(text(), Qt::ElideRight, textRect().width());
}

QSize WorkspaceTab::sizeHint() const {
    // Measured again only when the text or its font changed: the bar asks at every switch.
    const QFont font = labelFont();
    // A null and an empty QString compare equal, so isNull is what tells that nothing has been
    // measured yet. The font is a key too, since it turns bold with the active mark.
    if (m_measuredText.isNull() || m_measuredText != text() || m_measuredFont != font) {
        m_measuredText = text();
        m_measuredFont = font;
        m_advance = QFontMetricsF(font).horizontalAdvance(m_measuredText);
    }
    // Rounded up from the exact advance, so that the text is never elided for want of a pixel.
    const int textWidth = std::min(kMaxTextWidth, static_cast<int>(std::ceil(m_advance)) + 1);
    return {kPadLeft + kDot + kGap + textWidth + kGap + kCross + kPadRight, kHeight};
}

QSize WorkspaceTab::minimumSizeHint() const {
    return {kPadLeft + kDot + kGap + QFontMetrics(labelFont()).averageCharWidth() * 4 + kGap +
                kCross + kPadRight,
            kHeight};
}

void WorkspaceTab::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // No layout manages the cross, so it is moved by hand at each resize: in a tab of 120 by 30 px
    // it sits at x = 98, y = 6.
    m_close->move(width() - kPadRight - kCross, (height() - kCross) / 2);
}

void WorkspaceTab::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_close->setVisible(crossShown());
    update();
}

// Moving onto the cross does not leave the tab, since Qt counts a child as part of its parent
// here; otherwise the cross would vanish just before the click.
void WorkspaceTab::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_close->setVisible(crossShown());
    update();
}

void WorkspaceTab::paintEvent(QPaintEvent*) {
    const TokenSet tokens = m_appearance.tokensFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_pop < 1.0) {
        // Entrance: grows from the middle while fading in.
        const QPointF center = QRectF(rect()).center();
        // Halfway through, at 0.5, the tab is drawn at 0.8 of its size and half opaque. Only the
        // painting is scaled: the widget has its full place in the row from the start.
        const qreal scale = 0.6 + 0.4 * m_pop;
        painter.translate(center);
        painter.scale(scale, scale);
        painter.translate(-center);
        painter.setOpacity(std::clamp(m_pop, 0.0, 1.0));
    }
    if (!m_active && underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens[Token::Border2]);
        painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    }

    const qreal dotY = (height() - kDot) / 2.0;
    painter.save();
    // Multiplied, not replaced, so that the dot still fades in with the tab: 0.5 of entrance and
    // 0.35 of pulse give 0.175. The restore below keeps the pulse away from the text.
    painter.setOpacity(painter.opacity() * m_pulse->opacity());
    painter.setPen(Qt::NoPen);
    painter.setBrush(saveDotColour(m_state, tokens));
    painter.drawEllipse(QRectF(kPadLeft, dotY, kDot, kDot));
    painter.restore();

    // Laid out again only when the text, its font or its room changed.
    const QRect box = textRect();
    const QFont font = labelFont();
    // The room is a key as well, because it changes with the tab's width and with the cross
    // appearing under the pointer.
    if (m_labelSource.isNull() || m_labelSource != text() || m_labelRoom != box.width() ||
        m_label.font() != font) {
        m_labelSource = text();
        m_labelRoom = box.width();
        m_label.set(QFontMetrics(font).elidedText(m_labelSource, Qt::ElideRight, m_labelRoom),
                    font);
    }
    painter.setPen(tokens[m_active ? Token::Accent : Token::Text]);
    m_label.drawIn(painter, box, Qt::AlignVCenter | Qt::AlignLeft);
}

} // namespace ravelune::ui
