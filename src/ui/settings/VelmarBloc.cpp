/*
 * Builds a collapsible block from a checkable header button and a content area stacked under it.
 * The header's checked state is the only record of whether the block is open: a click toggles it,
 * the toggled signal shows or hides the content, and the chevron is painted from it. Callers add
 * their widgets to the body layout, which sits under the optional introduction and so folds away
 * with it.
 */
#include "ui/settings/VelmarBloc.h"

#include "ui/appearance/Appearance.h"
#include "ui/common/PanelStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {
constexpr qreal kTitlePx = 14;
constexpr int kChevronBox = 14;
constexpr int kGap = 8;
constexpr int kHeaderHeight = 36;
} // namespace

BlocHeader::BlocHeader(const Appearance& appearance, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance) {
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setPixelSize(this, kTitlePx, QFont::DemiBold);
}

// Must reserve the same chevron box and gap that paintEvent shifts the title by: a title 80 wide
// asks for 14 + 8 + 80 = 102.
QSize BlocHeader::sizeHint() const {
    return {kChevronBox + kGap + fontMetrics().horizontalAdvance(text()), kHeaderHeight};
}

void BlocHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = m_appearance.color(underMouse() ? Token::Accent : Token::Text);
    // The chevron turns from pointing right to pointing down.
    const QPointF centre(kChevronBox / 2.0, height() / 2.0);
    painter.save();
    painter.translate(centre);
    // The half angle works because the y axis points down: turning by 90 sends (x, y) to (-y, x),
    // so the tip (2, 0) lands on (0, 2), below the centre.
    painter.rotate(isChecked() ? 90 : 0);
    QPainterPath chevron;
    chevron.moveTo(-2, -4);
    chevron.lineTo(2, 0);
    chevron.lineTo(-2, 4);
    painter.setPen(
        QPen(m_appearance.color(Token::Muted), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
    painter.restore();
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(rect().adjusted(kChevronBox + kGap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

VelmarBloc::VelmarBloc(const Appearance& appearance, const QString& title,
                       const QString& introduction, bool openByDefault, QWidget* parent)
    : QFrame(parent), m_header(new BlocHeader(appearance, title, this)),
      m_content(new QWidget(this)), m_bodyLayout(new QVBoxLayout) {
    setObjectName(QStringLiteral("velmarBloc"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 4, 14, 10);
    column->setSpacing(4);
    column->addWidget(m_header);
    column->addWidget(m_content);
    auto* inner = new QVBoxLayout(m_content);
    inner->setContentsMargins(0, 0, 0, 4);
    inner->setSpacing(10);
    if (!introduction.isEmpty()) {
        auto* intro = new QLabel(introduction, m_content);
        intro->setObjectName(QStringLiteral("blocIntroduction"));
        intro->setProperty("tone", QStringLiteral("muted"));
        intro->setWordWrap(true);
        setPixelSize(intro, 13);
        inner->addWidget(intro);
    }
    inner->addLayout(m_bodyLayout);
    m_bodyLayout->setSpacing(10);
    connect(m_header, &QAbstractButton::toggled, m_content, &QWidget::setVisible);
    m_header->setChecked(openByDefault);
    // A new button is unchecked, so setChecked(false) emits nothing and the connection above would
    // leave the content visible; a closed block needs this explicit call.
    m_content->setVisible(openByDefault);
}

} // namespace ravelune::ui
