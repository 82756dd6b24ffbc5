/*
 * Supplies the building blocks of the history forms: labelled rows with an optional warning badge,
 * computed values, toggle buttons and drop-down lists. Controls bound to a key look their case up
 * by id at each user action and hand the new value to the corrections editor. The way back is
 * separate: refresh reads the record and sets what is shown, without storing anything. Popup
 * styling, label layout and badges are put off until first needed, so several methods must cope
 * with parts that do not exist yet.
 */
#include "ui/history/HistoryFields.h"

#include "session/CorrectionsEditor.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/appearance/Tokens.h"
#include "ui/common/PanelStyle.h"
#include "ui/history/HistoryStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>

namespace ravelune::ui {

namespace st = historyStyle;

// --- VigilBadge ------------------------------------------------------------------------------

VigilBadge::VigilBadge(const Appearance& appearance, QWidget* parent)
    : QWidget(parent), m_appearance(appearance) {
    setObjectName(QStringLiteral("badgeVigil"));
    setFixedSize(st::kBadgeSide, st::kBadgeSide);
    setCursor(Qt::WhatsThisCursor);
    // Hidden explicitly, since a child that was never hidden by a call would appear together with
    // its parent.
    setHidden(true);
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// The tooltip, the accessible description and the visibility change together here, so an unchanged
// warning can return early without leaving any of them out of date.
void VigilBadge::setVigil(const std::optional<rules::Vigil>& vigil) {
    if (vigil == m_vigil)
        return;
    m_vigil = vigil;
    setToolTip(vigil ? st::tipMarkup(vigil->title) : QString());
    setAccessibleDescription(vigil ? vigil->title : QString());
    setHidden(!vigil);
    update();
}

void VigilBadge::paintEvent(QPaintEvent*) {
    const QColor fond = st::vigilColour(m_appearance.tokens(), m_vigil);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fond);
    painter.drawEllipse(QRectF(rect()));
    QFont police = font();
    police.setPixelSize(10);
    police.setWeight(QFont::Bold);
    painter.setFont(police);
    // The letter's colour is worked out from the disc's own colour, so it follows both the warning
    // level and the appearance.
    painter.setPen(QColor(colors::textOnAccent(fond.name())));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("i"));
}

// --- ValField --------------------------------------------------------------------------------

namespace {

// Between the label's text and its badge.
constexpr int kBadgeGap = 4;

} // namespace

ValField::ValField(const Appearance& appearance, const QString& label, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_label(label) {
    setObjectName(QStringLiteral("ligneChamp"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Keeps the label column free of widgets; paintEvent draws the label in that space.
    row->addSpacing(st::kLabelWidth);
    connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// To be called once per row, with a control already parented to it. The assertion checks this in
// debug builds only.
void ValField::setControl(QWidget* control) {
    Q_ASSERT(!m_control && control->parentWidget() == this);
    m_control = control;
    // A computed value keeps its text as its name.
    if (qobject_cast<QLabel*>(control))
        control->setAccessibleDescription(m_label);
    else
        control->setAccessibleName(m_label);
    // The cast relies on the constructor having installed a QHBoxLayout. The stretch gives the
    // control all the width left after the label column.
    static_cast<QHBoxLayout*>(layout())->addWidget(control, 1);
}

// Clearing a warning on a row that never had one creates no badge. Once made, a badge is kept and
// only hidden.
void ValField::setVigil(const std::optional<rules::Vigil>& vigil) {
    if (vigil || m_badge)
        badge()->setVigil(vigil);
}

VigilBadge* ValField::badge() {
    if (!m_badge) {
        // Takes no focus: the Tab order of the rows stays as it was.
        m_badge = new VigilBadge(m_appearance, this);
        // The row may already have its final size, in which case no resize event would come to
        // position a new badge.
        placeBadge();
    }
    return m_badge;
}

// Fills the cached text and its width together, so the two belong to the same font. The members
// are mutable because painting and labelRect, both const users of the label, may be the first to
// need them.
const PaintedText& ValField::laidOutLabel() const {
    const QFont font = pixelSizedFont(this, st::kLabelPx);
    if (m_labelText.text().isNull() || m_labelText.font() != font) {
        // As wide as a label widget would be for the text.
        m_labelWidth =
            QFontMetrics(font)
                .boundingRect(QRect(0, 0, st::kLabelWidth, height()), Qt::AlignLeft, m_label)
                .width();
        m_labelText.set(m_label, font);
    }
    return m_labelText;
}

QRect ValField::labelRect() const {
    // Called for its effect: m_labelWidth is 0 until the label has been laid out once, and out of
    // date after a font change.
    laidOutLabel();
    return {0, 0, m_labelWidth, height()};
}

void ValField::placeBadge() {
    // QRect::right() is the last column inside the rectangle, hence the 1. A label 60 wide has
    // right() at 59, so the badge starts at 59 + 1 + 4 = 64.
    if (m_badge)
        m_badge->move(labelRect().right() + 1 + kBadgeGap, (height() - st::kBadgeSide) / 2);
}

void ValField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font changes the label's width, and with it the badge's horizontal place.
    if (event->type() == QEvent::FontChange)
        placeBadge();
}

void ValField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The badge is not in the layout, so it has to be centred by hand when the row's height
    // changes.
    placeBadge();
}

void ValField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(m_appearance.color(Token::Muted));
    laidOutLabel().drawIn(painter, labelRect(), Qt::AlignLeft | Qt::AlignVCenter);
}

// --- FriseValResult --------------------------------------------------------------------------

FriseValResult::FriseValResult(bool isInterrupt, QWidget* parent)
    : QLabel(parent), m_isInterrupt(isInterrupt) {
    setObjectName(QStringLiteral("friseValeur"));
    setFixedHeight(st::kRowHeight);
    setPixelSize(this, st::kControlPx);
    // The text and state set here must agree with an empty m_value, because setValue returns at
    // once when first given an empty text.
    setText(QStringLiteral("—"));
    setProperty("etat", QStringLiteral("vide"));
}

void FriseValResult::setValue(const QString& value) {
    if (value == m_value)
        return;
    m_value = value;
    setText(value.isEmpty() ? QStringLiteral("—") : value);
    // Emptiness is tested first, so an interruption without a value is shown as empty and not in
    // the interruption colour.
    setStyleProperty(this, "etat",
                     value.isEmpty() ? QStringLiteral("vide")
                     : m_isInterrupt ? QStringLiteral("interruption")
                                     : QStringLiteral("valeur"));
}

// --- CorrBinding -----------------------------------------------------------------------------

store::WorkspaceRecord* CorrBinding::ws() const {
    // Looked up at each use instead of keeping a pointer, so callers must test the result every
    // time.
    return editor.manager().getWs(wsId);
}

// --- TriButtons ------------------------------------------------------------------------------

TriButtons::TriButtons(CorrBinding binding, std::vector<Option> opts, QWidget* parent)
    : QWidget(parent), m_binding(std::move(binding)), m_opts(std::move(opts)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const Option& option : m_opts) {
        auto* button = new QPushButton(option.label, this);
        button->setObjectName(QStringLiteral("triBouton"));
        button->setFixedHeight(st::kRowHeight);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setCursor(Qt::PointingHandCursor);
        setPixelSize(button, st::kControlPx, QFont::DemiBold);
        button->setProperty("couleur", option.colour == Colour::Amber   ? QStringLiteral("amber")
                                       : option.colour == Colour::Green ? QStringLiteral("green")
                                                                        : QStringLiteral("accent"));
        button->setProperty("actif", false);
        // The label is copied into the handler, which runs long after the loop variable is gone.
        // The click only changes the record; the button's active look is set by refresh.
        connect(button, &QPushButton::clicked, this, [this, label = option.label] {
            if (store::WorkspaceRecord* ws = m_binding.ws())
                m_binding.editor.setTriBtn(*ws, m_binding.key, label);
        });
        row->addWidget(button, 1);
        // Pushed in the order of m_opts; refresh pairs buttons and options by index.
        m_buttons.push_back(button);
    }
}

void TriButtons::refresh(const store::WorkspaceRecord& ws) {
    const QString stored = store::CorrectionsEditor::value(ws, m_binding.key);
    // Labels double as stored values, so renaming an option leaves records with the old label
    // matching no button. An empty value activates none.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        setStyleProperty(m_buttons[i], "actif", !stored.isEmpty() && stored == m_opts[i].label);
}

// --- ChoiceList ------------------------------------------------------------------------------

ChoiceList::ChoiceList(QWidget* parent) : QComboBox(parent) {
    // Sized by `sizeHint`: setting the matching size policy would build the popup at once.
    setMinimumContentsLength(3);
    setProperty("corr", true);
    setFixedHeight(st::kRowHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setPixelSize(this, st::kControlPx);
}

QSize ChoiceList::sizeHint() const {
    // What QComboBox computes under `AdjustToMinimumContentsLengthWithIcon`: the minimum contents
    // length in "X", room for an icon, the text's height, and the style's frame around them.
    const QFontMetrics metrics = fontMetrics();
    const QSize icon = iconSize();
    // With an "X" 8 wide, a 16 by 16 icon and a text height of 16.2, the width is 3 * 8 + 16 + 4 =
    // 44 and the height is 17 + 2 = 19. The next step keeps 19, as the icon needs only 18.
    QSize contents(minimumContentsLength() * metrics.horizontalAdvance(u'X') + icon.width() + 4,
                   std::max(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
    contents.setHeight(std::max(contents.height(), icon.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

// The same as the preferred size, so a layout does not squeeze the list below its minimum
// contents.
QSize ChoiceList::minimumSizeHint() const {
    return sizeHint();
}

void ChoiceList::showPopup() {
    if (!m_popupStyled) {
        // The font and style changes held back until now, as QComboBox hands them to its popup.
        m_popupStyled = true;
        QEvent style(QEvent::StyleChange);
        // The qualified call goes straight to the base class, past the override that holds these
        // events back.
        QComboBox::changeEvent(&style);
        QEvent font(QEvent::FontChange);
        QComboBox::changeEvent(&font);
        // Items drawn as a list in the popup's own colours: the menu-like items of the style draw
        // every one with the look of the list itself, all of them amber under a stored value.
        setItemDelegate(new QStyledItemDelegate(this));
    }
    // Only the current choice is shown as the list shows it (amber for a stored value); the
    // others in the popup's plain text.
    QFont plain = font();
    plain.setWeight(QFont::Normal);
    // Done at every opening, since the choice and the items may have changed since the last one.
    // An empty QVariant removes the colour left on a row that used to be current: after moving
    // from row 1 to row 2, row 1 returns to plain text.
    for (int i = 0; i < count(); ++i) {
        const bool current = i == currentIndex();
        setItemData(i, current ? QVariant(palette().brush(QPalette::Text)) : QVariant(),
                    Qt::ForegroundRole);
        setItemData(i, current ? font() : plain, Qt::FontRole);
    }
    QComboBox::showPopup();
}

void ChoiceList::changeEvent(QEvent* event) {
    // Until the popup is opened, a font or a style only changes what the list itself shows.
    if (!m_popupStyled &&
        (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        // Goes past QComboBox to QWidget, so the list still reacts to the change itself. Events of
        // other types take the normal path below.
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void ChoiceList::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    // The sheet's frame leaves the arrow out: a small chevron in the text's colour instead.
    constexpr qreal kHalf = 3.5;
    constexpr qreal kRight = 12;
    // Measured from the inner edge of the halo room, not from the widget's edge.
    const QPointF centre(width() - st::kHalo - kRight, height() / 2.0);
    QPainterPath chevron;
    // Three points make a "v" 7 wide and 3.5 high around the centre, the tip 1.75 below it and the
    // ends 1.75 above.
    chevron.moveTo(centre.x() - kHalf, centre.y() - kHalf / 2);
    chevron.lineTo(centre.x(), centre.y() + kHalf / 2);
    chevron.lineTo(centre.x() + kHalf, centre.y() - kHalf / 2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::PlaceholderText), 1.5, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

// An ignored wheel event is passed on to the parent widget, which lets the surrounding column
// scroll.
void ChoiceList::wheelEvent(QWheelEvent* event) {
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

// --- CorrSelect ------------------------------------------------------------------------------

CorrSelect::CorrSelect(CorrBinding binding, const QStringList& opts, QWidget* parent)
    : ChoiceList(parent), m_binding(std::move(binding)),
      m_optionCount(static_cast<int>(opts.size())) {
    setObjectName(QString::fromLatin1(m_binding.key));
    // Takes row 0, so the options fill rows 1 to m_optionCount; refresh and the handler below
    // count on that.
    addItem(QStringLiteral("—"));
    addItems(opts);
    // activated comes from a user's choice only, so setCurrentIndex in refresh stores nothing. Row
    // 0 is stored as an empty string, not as the dash.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (store::WorkspaceRecord* ws = m_binding.ws())
            m_binding.editor.setSelect(*ws, m_binding.key,
                                       index <= 0 ? QString() : itemText(index));
    });
}

// Rows past the options are dropped first, so at most one extra value is listed. With options A
// and B there are 3 rows; a stored C is not found, is added as row 3 and selected. If A is stored
// next, row 3 goes and row 1 is selected.
void CorrSelect::refresh(const store::WorkspaceRecord& ws) {
    const QString stored = store::CorrectionsEditor::value(ws, m_binding.key);
    // A stored value that is not among the options (an older list) is shown all the same.
    while (count() > m_optionCount + 1)
        removeItem(count() - 1);
    int index = stored.isEmpty() ? 0 : findText(stored, Qt::MatchExactly);
    if (index < 0) {
        addItem(stored);
        index = count() - 1;
    }
    if (currentIndex() != index)
        setCurrentIndex(index);
    // Any row but the first counts as filled, including one added for a value outside the options.
    setStyleProperty(this, "rempli", index > 0);
}

} // namespace ravelune::ui
