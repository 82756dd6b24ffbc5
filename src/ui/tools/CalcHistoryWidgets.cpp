/*
 * Draws the two clickable parts of the calculation history: a toggle with a clock icon, and an
 * entry with two lines of text. QAbstractButton supplies the clicks and the pressed and checked
 * states; the code here sets the widgets up, measures them and paints them. Both hold a reference
 * to the Appearance and read its colours at each paint, so it must outlive them.
 */
#include "ui/tools/CalcHistoryWidgets.h"

#include "ui/appearance/Appearance.h"
#include "ui/tools/ToolGlyphs.h"

#include <QPainter>

namespace ravelune::ui {

namespace {

constexpr int kEntryPadding = 8;
constexpr qreal kExpressionPixels = 11;
constexpr qreal kResultPixels = 14;

} // namespace

CalcHistoryButton::CalcHistoryButton(const Appearance& appearance, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance) {
    // Makes Qt repaint the button when the pointer enters or leaves; paintEvent() relies on it,
    // since it asks underMouse() and keeps no hover state.
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("calcHistorique"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(kSide, kSide);
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void CalcHistoryButton::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor content = tokens[Token::Muted];
    // Checked or pressed comes before hover, so the button of an open history looks the same with
    // the pointer on it.
    if (isChecked() || isDown()) {
        painter.setPen(QPen(tokens[Token::AccentBorder], 1));
        painter.setBrush(tokens[Token::AccentBg]);
        content = tokens[Token::Accent];
    } else if (underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens[Token::AccentBg]);
        content = tokens[Token::Text];
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The icon gets 24 - 2 * 5 = 14 px on each side.
    drawToolGlyph(painter, ToolGlyph::Clock, QRectF(rect()).adjusted(5, 5, -5, -5), content);
}

CalcHistoryEntry::CalcHistoryEntry(const Appearance& appearance, const QString& expression,
                                   const QString& result, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance), m_expression(expression),
      m_result(result) {
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("calcHistoriqueEntree"));
    setToolTip(QStringLiteral("Reprendre ce résultat"));
    // Holds the whole calculation, also when the painted lines are cut.
    setAccessibleName(expression + QStringLiteral(" = ") + result);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CalcHistoryEntry::sizeHint() const {
    QFont small = font();
    small.setPixelSize(qRound(kExpressionPixels));
    QFont large = font();
    large.setPixelSize(qRound(kResultPixels));
    large.setBold(true);
    // No width is asked for: the Expanding policy takes what the layout gives, and a long
    // expression cannot widen the panel. Lines of 13 and 17 px give a height of 13 + 17 + 16 = 46.
    return {0, QFontMetrics(small).height() + QFontMetrics(large).height() + 2 * kEntryPadding};
}

void CalcHistoryEntry::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens[Token::AccentBg]);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QRect inside =
        rect().adjusted(kEntryPadding, kEntryPadding / 2, -kEntryPadding, -kEntryPadding / 2);
    // The same two fonts as in sizeHint(): a change of size or weight here must be made there too,
    // or the height no longer fits the text.
    QFont small = font();
    small.setPixelSize(qRound(kExpressionPixels));
    QFont large = font();
    large.setPixelSize(qRound(kResultPixels));
    large.setBold(true);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics largeMetrics(large);
    const QRect top(inside.left(), inside.top(), inside.width(), smallMetrics.height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a top line at 4 with a
    // height of 13 ends at 16, and the result starts at 17.
    const QRect bottom(inside.left(), top.bottom() + 1, inside.width(), largeMetrics.height());
    painter.setFont(small);
    painter.setPen(tokens[Token::Muted]);
    // Cut at the left, so that the end of the expression and its " =" stay next to the result; the
    // result itself is cut at the right and keeps its first digits.
    painter.drawText(
        top, Qt::AlignRight | Qt::AlignVCenter,
        smallMetrics.elidedText(m_expression + QStringLiteral(" ="), Qt::ElideLeft, top.width()));
    painter.setFont(large);
    painter.setPen(tokens[Token::Text]);
    painter.drawText(bottom, Qt::AlignRight | Qt::AlignVCenter,
                     largeMetrics.elidedText(m_result, Qt::ElideRight, bottom.width()));
}

} // namespace ravelune::ui
