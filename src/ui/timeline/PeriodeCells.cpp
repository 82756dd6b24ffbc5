/*
 * Paints the small controls of the period table and keeps their look in step with their state. The
 * type cell and the delete cross are drawn by free functions that get all their state as
 * arguments, so a button's paintEvent and a row without buttons produce the same picture. Setters
 * only store a state and ask for a repaint; colours are read from Appearance while painting. The
 * buttons hold Appearance by reference and repaint on its changed signal, so it must outlive them.
 * The field has no painting of its own here: its state goes into its font and marks.
 */
#include "ui/timeline/PeriodeCells.h"

#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/Glyphs.h"
#include "ui/appearance/PrideMarker.h"
#include "ui/timeline/PeriodesStyle.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace ravelune::ui {

namespace {

constexpr qreal kRestOpacity = 0.5;
constexpr int kPadding = 5;
constexpr int kArrow = 3;         // half width of a sort arrow
constexpr qreal kFaintMark = 0.4; // the two arrows of an unsorted column
constexpr int kFooterHeight = 30;
constexpr int kFooterTextPx = 13;
constexpr int kTypeInset = 4; // the tint stops short of the neighbouring cells
constexpr qreal kTypeRadius = 6;
constexpr int kTypeTextPx = 10;

// A small filled triangle pointing up or down, centred on `center`.
void drawArrow(QPainter& painter, QPointF center, bool up) {
    // With kArrow at 3 the triangle is 6 wide and 2.7 high.
    const qreal h = kArrow * 0.9;
    QPainterPath path;
    if (up) {
        path.moveTo(center.x() - kArrow, center.y() + h / 2);
        path.lineTo(center.x() + kArrow, center.y() + h / 2);
        path.lineTo(center.x(), center.y() - h / 2);
    } else {
        path.moveTo(center.x() - kArrow, center.y() - h / 2);
        path.lineTo(center.x() + kArrow, center.y() - h / 2);
        path.lineTo(center.x(), center.y() + h / 2);
    }
    path.closeSubpath();
    // The fill takes the painter's pen colour, so the caller sets the pen before each arrow.
    painter.fillPath(path, painter.pen().color());
}

} // namespace

void drawPeriodeTypeFace(QPainter& painter, const QRectF& box, const TokenSet& tokens, bool moto,
                         bool hovered, PaintedText& label, const QFont& font) {
    // The painter may be a row's, with more to draw after this cell: pen, brush and render hint
    // are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tint = box.adjusted(kTypeInset, 0, -kTypeInset, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens[moto ? Token::AmberBg : Token::AccentBg]);
    painter.drawRoundedRect(tint, kTypeRadius, kTypeRadius);
    if (hovered) {
        painter.setPen(QPen(tokens[Token::AccentBorder], 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen is centred on its path; moved in by half a pixel, the frame stays inside
        // the tint and falls on whole pixels.
        painter.drawRoundedRect(tint.adjusted(0.5, 0.5, -0.5, -0.5), kTypeRadius, kTypeRadius);
    }
    painter.setPen(tokens[moto ? Token::Amber : Token::Accent]);
    label.set(moto ? QStringLiteral("Moto") : QStringLiteral("Auto"), font);
    label.drawIn(painter, tint, Qt::AlignCenter);
    painter.restore();
}

void drawDeleteRowFace(QPainter& painter, const QRectF& box, const TokenSet& tokens,
                       bool rowHovered, bool hot, bool down) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity covers both the tint and the cross until restore(). A press alone does not lift
    // it; the pointer on the row or on the cross does.
    if (!rowHovered && !hot)
        painter.setOpacity(kRestOpacity);
    if (hot || down) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens[Token::RedBg]);
        painter.drawRoundedRect(box, 6, 6);
    }
    const QRectF cross = box.adjusted(3, 3, -3, -3);
    drawGlyph(painter, Glyph::Close, cross, tokens[Token::Red]);
    painter.restore();
}

QFont periodeTypeFont(const QFont& base) {
    return periodesStyle::police(base, kTypeTextPx, QFont::Bold, true);
}

// --- PeriodeField ----------------------------------------------------------------------------

PeriodeField::PeriodeField(const QString& placeholder, int maxCharacters, QWidget* parent)
    : CommitField(parent) {
    setProperty("periode", true);
    setFrame(false);
    setPlaceholderText(placeholder);
    setMaxCharacters(maxCharacters);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(periodesStyle::kFieldHeight);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

// m_state starts as Normal, so comparing states alone would drop a first call with Normal and
// leave the field without its font. setFont() turns WA_SetFont on, which tells that first call
// from a repeated one.
void PeriodeField::setState(State state) {
    // The font is first set here, once the row knows what it shows: a field shown bold from the
    // start changes its font once.
    if (m_state == state && testAttribute(Qt::WA_SetFont))
        return;
    m_state = state;
    setFont(periodesStyle::police(font(), periodesStyle::kFieldTextPx,
                                  state == State::Normal ? QFont::Normal : QFont::Bold));
    // Both marks are written at each change, so going from Error to Filled takes the red away in
    // the same step as it sets the accent.
    setMark(kFilled, state == State::Filled);
    setMark(kError, state == State::Error);
}

// An unforced call gives way only to a field that has the focus and was edited; a field that
// merely has the focus takes the new value.
void PeriodeField::showText(const QString& value, bool force) {
    if (!force && hasFocus() && isModified())
        return;
    // setText() would move the caret to the end and drop the selection and undo history even for
    // an equal text.
    if (text() != value)
        setText(value);
    // Needed when the text was already equal and setText() did not run: a flag left on would make
    // the field refuse later unforced values while it keeps the focus.
    setModified(false);
}

// --- DeleteRowButton -------------------------------------------------------------------------

DeleteRowButton::DeleteRowButton(const Appearance& appearance, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance) {
    // Has Qt repaint the button when the pointer enters or leaves; paintEvent reads underMouse(),
    // which would otherwise show late.
    setAttribute(Qt::WA_Hover);
    const QString title = QStringLiteral("Effacer la ligne");
    setToolTip(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    // A click takes the focus, so that a field being typed in commits before the row goes.
    setFocusPolicy(Qt::ClickFocus);
    setFixedSize(sizeHint());
    // qOverload<> picks the update() without arguments. With the button as receiver, the
    // connection ends when the button is destroyed.
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QSize DeleteRowButton::sizeHint() const {
    return {periodesStyle::kClearSide, periodesStyle::kClearSide};
}

// The row reports its own hover here; the pointer on the cross itself is read from underMouse()
// when painting.
void DeleteRowButton::setRowHovered(bool hovered) {
    if (m_rowHovered == hovered)
        return;
    m_rowHovered = hovered;
    update();
}

void DeleteRowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawDeleteRowFace(painter, QRectF(rect()), m_appearance.tokens(), m_rowHovered, underMouse(),
                      isDown());
}

// --- PeriodeTypeButton -----------------------------------------------------------------------

PeriodeTypeButton::PeriodeTypeButton(const Appearance& appearance, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance) {
    setAttribute(Qt::WA_Hover);
    setText(QStringLiteral("Auto"));
    setCursor(Qt::PointingHandCursor);
    // A click takes the focus, so that a field being typed in commits first.
    setFocusPolicy(Qt::ClickFocus);
    setFixedSize(sizeHint());
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QSize PeriodeTypeButton::sizeHint() const {
    return {periodesStyle::kTypeWidth, periodesStyle::kTypeHeight};
}

// A click does not change m_moto by itself: the row switches the stored type, then calls this with
// the result. The painted label follows m_moto, while text() is kept equal for whoever reads the
// button's text, such as a screen reader.
void PeriodeTypeButton::setMoto(bool moto) {
    setText(moto ? QStringLiteral("Moto") : QStringLiteral("Auto"));
    if (m_moto == moto)
        return;
    m_moto = moto;
    update();
}

QFont PeriodeTypeButton::labelFont() const {
    // Drawn only: set as the widget's font before it is styled, it would have the style sheet
    // matched for the button twice.
    return periodeTypeFont(font());
}

void PeriodeTypeButton::paintEvent(QPaintEvent*) {
    // In the multicoloured mode a car row takes the button's own colour; a motorcycle row stays
    // amber.
    QPainter painter(this);
    drawPeriodeTypeFace(painter, QRectF(rect()), m_appearance.tokensFor(this), m_moto, underMouse(),
                        m_label, labelFont());
}

// --- SortHeaderButton ------------------------------------------------------------------------

SortHeaderButton::SortHeaderButton(const Appearance& appearance, const QString& label, int width,
                                   QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance), m_width(width) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // sizeHint() reads m_width, which the initialiser list has already set.
    setFixedSize(sizeHint());
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

QSize SortHeaderButton::sizeHint() const {
    return {m_width, periodesStyle::kRowHeight - 4};
}

void SortHeaderButton::setMark(Mark mark) {
    if (m_mark == mark)
        return;
    m_mark = mark;
    update();
}

void SortHeaderButton::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const QColor textColor =
        underMouse() || hasFocus() ? tokens[Token::Text] : tokens[Token::Muted];
    painter.setPen(textColor);
    const QRect area = rect().adjusted(kPadding, 0, -kPadding, 0);
    QRect used;
    // `used` receives the rectangle the label really took, so the mark follows the text and not
    // the column's edge.
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, text(), &used);

    // For a label ending at 50 the centre is 50 + 4 + 3 = 57: the arrow spans 54 to 60 and leaves
    // a gap of 4.
    const qreal x = used.right() + 4 + kArrow;
    const qreal y = height() / 2.0;
    if (m_mark == Mark::None) {
        painter.setPen(colors::withAlpha(tokens[Token::Muted], kFaintMark));
        // The centres are 5 apart and each arrow is 2.7 high, which leaves 2.3 between the two.
        drawArrow(painter, {x, y - 2.5}, true);
        drawArrow(painter, {x, y + 2.5}, false);
    } else {
        painter.setPen(tokens[Token::Accent]);
        drawArrow(painter, {x, y}, m_mark == Mark::Asc);
    }
}

// --- ExpandButton ----------------------------------------------------------------------------

ExpandButton::ExpandButton(const Appearance& appearance, QWidget* parent)
    : QAbstractButton(parent), m_appearance(appearance) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setText(QStringLiteral("Étendre (10 → 20 lignes)"));
    // Small text: the longer label fits the table column at its narrowest (230 px).
    setFont(periodesStyle::police(font(), kFooterTextPx, QFont::Normal));
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// The two labels differ in width, so updateGeometry() has the layout ask sizeHint() again. The
// rows themselves are not touched here.
void ExpandButton::setExpanded(bool expanded) {
    m_expanded = expanded;
    setText(expanded ? QStringLiteral("Réduire") : QStringLiteral("Étendre (10 → 20 lignes)"));
    updateGeometry();
    update();
}

QSize ExpandButton::sizeHint() const {
    // Room for the label, 12 on each side and 16 for the chevron: a label of 80 asks for 120.
    return {fontMetrics().horizontalAdvance(text()) + 2 * 12 + 16, kFooterHeight};
}

void ExpandButton::paintEvent(QPaintEvent*) {
    const TokenSet& tokens = m_appearance.tokensFor(this);
    // Keyboard focus is shown by the focus ring; a click leaves no mark.
    const bool hot = underMouse() || isDown();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A button of the multicoloured mode shows its own colour at rest: its frame.
    const bool ownAccent = PrideMarker::colourOf(this).has_value();
    painter.setPen(QPen(hot || ownAccent ? tokens[Token::AccentBorder] : tokens[Token::Border], 1));
    painter.setBrush(hot ? tokens[Token::AccentBg] : QColor(Qt::transparent));
    painter.drawRoundedRect(frame, 8, 8);

    const QColor color = hot ? tokens[Token::Accent] : tokens[Token::Muted];
    const int labelWidth = fontMetrics().horizontalAdvance(text());
    // Chevron and label are centred as one block. In a width of 200 with a label of 100, the block
    // starts at (200 - 116) / 2 = 42 and the text at 58.
    const qreal x0 = (width() - (labelWidth + 16)) / 2.0;
    const qreal cy = height() / 2.0;
    // Chevron: up when reduced rows are offered, down when more rows are.
    QPainterPath chevron;
    // y grows downwards: with d = 2.5 the ends sit above the centre and the tip below it, so the
    // chevron points down; a negative d turns it over.
    const qreal d = m_expanded ? -2.5 : 2.5;
    chevron.moveTo(x0 + 1, cy - d);
    chevron.lineTo(x0 + 5, cy + d);
    chevron.lineTo(x0 + 9, cy - d);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
    painter.drawText(QRectF(x0 + 16, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

} // namespace ravelune::ui
