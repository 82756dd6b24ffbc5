/*
 * Draws the save status of a case, a dot and its text, and the ring that turns during loading.
 * setState and setNotice store what they are given and both go through showText, which joins the
 * two into one line; the dot keeps no state and reads its view's when it paints. Nothing is
 * delayed here: a state shows as soon as it is set.
 */
#include "ui/workspace/SaveStatusView.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/BreathingPulse.h"
#include "ui/common/PanelStyle.h"
#include "ui/workspace/SaveStatusDelay.h"
#include "ui/workspace/WorkspaceTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

namespace ravelune::ui {

namespace {

constexpr int kGap = 6;
constexpr qreal kTextPx = 11.5;
constexpr qreal kPulseMin = 0.3;
constexpr int kRing = 14;
constexpr qreal kRingStroke = 2;
constexpr int kTurnMs = 800;

} // namespace

// The dot itself, painted in the state's colour at the pulse's opacity.
class SaveStatusView::Dot final : public QWidget {
public:
    // Only stores the view, which is still being constructed at this point: its m_pulse does not
    // exist yet and is first used when painting.
    Dot(const SaveStatusView& view, QWidget* parent) : QWidget(parent), m_view(view) {
        setFixedSize(kDot, kDot);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_view.m_pulse->opacity());
        painter.setPen(Qt::NoPen);
        painter.setBrush(saveDotColour(m_view.state(), m_view.m_appearance.tokens()));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    const SaveStatusView& m_view;
};

// m_dot is declared before m_pulse and so is created first, ready for the pulse's callback to use.
SaveStatusView::SaveStatusView(const Appearance& appearance, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_dot(new Dot(*this, this)),
      m_text(new QLabel(this)), m_pulse(new BreathingPulse(
                                    kPulseMin, [this] { m_dot->update(); }, this)) {
    setObjectName(QStringLiteral("etatSauvegarde"));
    m_text->setObjectName(QStringLiteral("etatSauvegardeTexte"));
    m_text->setProperty("tone", QStringLiteral("muted"));
    setPixelSize(m_text, kTextPx);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);

    // The dot takes its colour at paint time, so a change of appearance only needs a repaint.
    connect(&appearance, &Appearance::changed, m_dot, qOverload<>(&QWidget::update));
    // Fills in the text for the first time. m_state is already Empty, so an early return on an
    // unchanged state in setState would leave the label blank.
    setState(store::SaveState::Empty);
}

void SaveStatusView::setState(store::SaveState state) {
    m_state = state;
    showText();
    m_pulse->setRunning(state == store::SaveState::Error);
    // Needed for the new colour even when the pulse is not running.
    m_dot->update();
}

void SaveStatusView::setNotice(store::WorkspaceNotice notice) {
    if (m_notice == notice)
        return;
    m_notice = notice;
    showText();
}

void SaveStatusView::showText() {
    const WorkspaceNoticeText notice = workspaceNoticeText(m_notice);
    // "Saved" with a waiting choice reads "Sauvegardé — un choix attend".
    m_text->setText(notice.brief.isEmpty()
                        ? saveStateText(m_state)
                        : saveStateText(m_state) + QStringLiteral(" — ") + notice.brief);
    // With no notice the detail is empty, which also removes the tooltip of an earlier one.
    setToolTip(notice.detail);
    setAccessibleName(m_text->text());
    setAccessibleDescription(notice.detail);
}

QString SaveStatusView::text() const {
    return m_text->text();
}

bool SaveStatusView::pulse() const {
    return m_pulse->isRunning();
}

LoadingRing::LoadingRing(const Appearance& appearance, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_rotation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("anneauChargement"));
    setFixedSize(kRing, kRing);
    m_rotation->setDuration(kTurnMs);
    m_rotation->setLoopCount(-1);
    // Doubles, so the angle moves by fractions of a degree; integers would be interpolated in
    // whole degrees. 360 looks the same as 0, so the loop shows no jump.
    m_rotation->setStartValue(0.0);
    m_rotation->setEndValue(360.0);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
}

void LoadingRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the stroke: the outline runs from 1 to 13 px and the 2-px pen stays within the
    // 14-px widget.
    const QRectF ring = QRectF(rect()).adjusted(kRingStroke / 2, kRingStroke / 2, -kRingStroke / 2,
                                                -kRingStroke / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_appearance.color(Token::AccentBorder), kRingStroke));
    painter.drawEllipse(ring);
    // A quarter of the ring is drawn over the full circle. The angle is negated to turn clockwise:
    // at m_angle 90 the arc starts at -1440, the bottom, and spans 1440 back up to the right.
    painter.setPen(
        QPen(m_appearance.color(Token::Accent), kRingStroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles anticlockwise in sixteenths of a degree.
    painter.drawArc(ring, static_cast<int>(-m_angle * 16), 90 * 16);
}

void LoadingRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Started here and not in the constructor, so the animation runs only while the ring is shown;
    // each showing begins again from 0.
    m_rotation->start();
}

void LoadingRing::hideEvent(QHideEvent* event) {
    m_rotation->stop();
    QWidget::hideEvent(event);
}

} // namespace ravelune::ui
