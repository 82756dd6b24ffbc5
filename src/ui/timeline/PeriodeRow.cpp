#include "ui/timeline/PeriodeRow.h"

#include "session/PeriodesEditor.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/HoverTip.h"
#include "ui/common/WorkspaceShortcuts.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRowLayout.h"
#include "ui/timeline/PeriodesStyle.h"

#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ravelune::ui {

namespace periodes = rules::periodes;
using periodes::Champ;
namespace st = periodesStyle;

namespace {

constexpr qreal kHoverTint = 0.04;
constexpr int kNumeroTextPx = 11;
constexpr int kMoisTextPx = 13;

// What tells one cell of a row from another.
struct CellTraits {
    const char* name;
    const char* placeholder;
    int maxCharacters;
};

CellTraits traitsOf(Champ champ) {
    switch (champ) {
    case Champ::Debut:
        return {"debut", "JJ/MM/AAAA", st::kMaxDate};
    case Champ::Fin:
        return {"fin", "JJ/MM/AAAA", st::kMaxDate};
    case Champ::Echeance:
        return {"echeance", "JJ/MM", st::kMaxEcheance};
    case Champ::Immat:
        return {"immat", "AA-123-BB", st::kMaxImmat};
    case Champ::Indicatif:
        break;
    }
    return {"indicatif", "—", st::kMaxIndicatif};
}

bool isDate(Champ champ) {
    return champ == Champ::Debut || champ == Champ::Fin;
}

constexpr std::array<Champ, 5> kTabOrder{Champ::Debut, Champ::Fin, Champ::Echeance, Champ::Immat,
                                         Champ::Indicatif};

// The line edit's own margin inside its contents, on each side.
constexpr int kLineMargin = 2;

bool isKey(const QKeyEvent& event, QKeyCombination combination) {
    return event.keyCombination() == combination;
}

} // namespace

PeriodeRow::PeriodeRow(const Appearance& appearance, const store::PeriodesEditor& editor,
                       const QString& wsId, int index, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_editor(editor), m_wsId(wsId), m_index(index) {
    setObjectName(QStringLiteral("periodeRow_%1").arg(index));
    setMinimumHeight(st::kRowHeight);
    setMinimumWidth(st::kMinWidth);
    // Stands for its fields in the Tab chain until they are made.
    setFocusPolicy(Qt::TabFocus);

    // The month count's tip follows the pointer over the row's own area.
    setMouseTracking(true);
    connect(&appearance, &Appearance::changed, this, [this] {
        // Each button of the multicoloured mode takes its own colour, which only a button has.
        if (m_appearance.prideActive())
            makeButtons();
        update();
    });
    if (appearance.prideActive())
        makeButtons();
}

void PeriodeRow::makeButtons() {
    if (m_type)
        return;
    m_type = new PeriodeTypeButton(m_appearance, this);
    m_type->setObjectName(QStringLiteral("periodeType"));
    m_type->setToolTip(workspaceShortcuts::withShortcut(QStringLiteral("Auto ou moto"),
                                                        QKeySequence(kToggleType)));
    m_type->setMoto(m_moto);
    m_type->installEventFilter(this);
    connect(m_type, &PeriodeTypeButton::clicked, this, &PeriodeRow::toggleType);

    m_clearButton = new DeleteRowButton(m_appearance, this);
    m_clearButton->setObjectName(QStringLiteral("periodeEffacer"));
    m_clearButton->setToolTip(
        workspaceShortcuts::withShortcut(m_clearButton->toolTip(), QKeySequence(kClearRow)));
    m_clearButton->installEventFilter(this);
    m_clearButton->setRowHovered(m_hovered);
    connect(m_clearButton, &DeleteRowButton::clicked, this, &PeriodeRow::clearRow);
    const PeriodeRowLayout parts = periodeRowLayout(size(), m_plateHidden);
    m_type->setGeometry(parts.type);
    m_clearButton->setGeometry(parts.clear);
    // A child made after its row was shown stays hidden until told; under a hidden row it is
    // polished only when the row shows.
    m_type->show();
    m_clearButton->setVisible(m_clearShown);
    m_clearButton->raise();
    update(parts.type);
    update(parts.clear);
}

QRect PeriodeRow::numeroRect() const {
    return periodeRowLayout(size(), m_plateHidden).numero;
}

QRect PeriodeRow::moisRect() const {
    return periodeRowLayout(size(), m_plateHidden).mois;
}

PeriodeField* PeriodeRow::makeField(Champ champ) {
    const CellTraits traits = traitsOf(champ);
    auto* field =
        new PeriodeField(QString::fromUtf8(traits.placeholder), traits.maxCharacters, this);
    field->setObjectName(QString::fromLatin1(traits.name));
    if (isDate(champ))
        field->setAlignment(Qt::AlignCenter);
    field->installEventFilter(this);
    connect(field, &PeriodeField::committed, this, [this, champ] { commit(champ); });
    connect(field, &CommitField::typed, this, [this, champ](const QString& text) {
        if (store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId))
            m_editor.keepDraft(*ws, m_index, champ, text);
    });
    return field;
}

void PeriodeRow::makeFields() {
    if (hasFields())
        return;
    makeButtons();
    QWidget* previous = this;
    for (Champ champ : kTabOrder) {
        PeriodeField* field = makeField(champ);
        m_fields[static_cast<std::size_t>(champ)] = field;
        // Where the row stood in the Tab chain.
        setTabOrder(previous, field);
        previous = field;
    }
    setFocusPolicy(Qt::NoFocus);
    for (Champ champ : kTabOrder) {
        const Cell& shown = cell(champ);
        PeriodeField* f = field(champ);
        f->showText(shown.text, true);
        // The label is never marked; the other fields take their font from their first state.
        f->setState(champ == Champ::Indicatif ? PeriodeField::State::Normal : shown.state);
        f->setDraft(shown.draft);
    }
    field(Champ::Indicatif)->setTextMargins(0, 0, m_clearShown ? st::kClearMargin : 0, 0);
    placeParts();
    for (Champ champ : kTabOrder)
        field(champ)->setVisible(!(champ == Champ::Immat && m_plateHidden));
    m_clearButton->raise();
    // The cells are the fields' to draw now.
    update();
}

PeriodeField* PeriodeRow::field(Champ champ) {
    makeFields();
    return m_fields[static_cast<std::size_t>(champ)];
}

std::array<PeriodeField*, 5> PeriodeRow::fields() {
    makeFields();
    std::array<PeriodeField*, 5> inOrder{};
    for (std::size_t i = 0; i < kTabOrder.size(); ++i)
        inOrder[i] = m_fields[static_cast<std::size_t>(kTabOrder[i])];
    return inOrder;
}

QWidget* PeriodeRow::lastTabStop() const {
    if (!hasFields())
        return const_cast<PeriodeRow*>(this);
    return m_fields[static_cast<std::size_t>(Champ::Indicatif)];
}

const PeriodeRow::Cell& PeriodeRow::cell(Champ champ) const {
    return m_cells[static_cast<std::size_t>(champ)];
}

bool PeriodeRow::hasError(Champ champ) const {
    return champ == Champ::Debut ? m_debutError : champ == Champ::Fin ? m_finError : false;
}

const Json& PeriodeRow::stored() const {
    static const Json noRow;
    const store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return noRow;
    const auto it = ws->data.find(periodes::PERIODES);
    if (it == ws->data.end() || !it->is_array() || m_index >= static_cast<int>(it->size()))
        return noRow;
    return (*it)[static_cast<std::size_t>(m_index)];
}

void PeriodeRow::commit(Champ champ) {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    PeriodeField* f = field(champ);
    bool& failed = champ == Champ::Debut ? m_debutError : m_finError;
    if (isDate(champ))
        failed = false;
    const store::PeriodesEditor::Commit result =
        m_editor.commitField(*ws, m_index, champ, f->text());
    if (isDate(champ))
        failed = result.error;
    showField(champ, true);
    showDerived();
}

void PeriodeRow::toggleType() {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    m_editor.toggleType(*ws, m_index);
    showDerived();
}

void PeriodeRow::clearRow() {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    m_editor.clearPeriodeRow(*ws, m_index);
    // A fresh row has nothing wrong in it.
    clearErrors();
    refresh(true);
}

void PeriodeRow::clearErrors() {
    m_debutError = false;
    m_finError = false;
    showField(Champ::Debut, false);
    showField(Champ::Fin, false);
}

void PeriodeRow::refresh(bool force) {
    for (Champ champ : kTabOrder)
        showField(champ, force);
    showDerived();
}

void PeriodeRow::showField(Champ champ, bool force) {
    const QString value = periodes::champ(stored(), periodes::cleChamp(champ));
    // Text typed before a restart and not committed comes back in its cell.
    const store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    const auto draft = ws ? store::PeriodesEditor::draft(*ws, m_index, champ) : std::nullopt;
    Cell shown{draft.value_or(value), PeriodeField::State::Normal, draft && *draft != value};
    // A draft is not the stored value: it takes neither the stored look nor its error.
    if (champ != Champ::Indicatif && !shown.draft) {
        if (hasError(champ))
            shown.state = PeriodeField::State::Error;
        else if (!value.isEmpty())
            shown.state = PeriodeField::State::Filled;
    }
    if (hasFields()) {
        PeriodeField* f = field(champ);
        f->showText(shown.text, force);
        if (champ != Champ::Indicatif)
            f->setState(shown.state);
        f->setDraft(shown.draft);
        return;
    }
    Cell& kept = m_cells[static_cast<std::size_t>(champ)];
    if (kept.text == shown.text && kept.state == shown.state && kept.draft == shown.draft)
        return;
    kept = std::move(shown);
    update(periodeRowLayout(size(), m_plateHidden).field(champ));
}

void PeriodeRow::showDerived() {
    const Json& row = stored();
    const bool moto = periodes::estMoto(row);
    if (m_type)
        m_type->setMoto(moto);
    else if (moto != m_moto)
        update(periodeRowLayout(size(), m_plateHidden).type);
    m_moto = moto;

    const std::optional<periodes::MoisLigne> mois = m_editor.moisLigne(row);
    const QString moisText = mois ? QString::number(mois->mois) : QString();
    m_moisDuree = mois ? mois->duree : QString();
    if (moisText != m_moisText) {
        m_moisText = moisText;
        update(moisRect());
    }
    if (const HoverTip* tip = HoverTip::of(this); tip && tip->isShownFor(this))
        followPointer(mapFromGlobal(QCursor::pos()));

    const bool hasContent = periodes::aDuContenu(row);
    if (m_clearShown != hasContent) {
        m_clearShown = hasContent;
        if (m_clearButton)
            m_clearButton->setVisible(hasContent);
        else
            update(periodeRowLayout(size(), m_plateHidden).clear);
        if (hasFields())
            field(Champ::Indicatif)->setTextMargins(0, 0, hasContent ? st::kClearMargin : 0, 0);
        else
            update(periodeRowLayout(size(), m_plateHidden).field(Champ::Indicatif));
    }
}

void PeriodeRow::setPlateHidden(bool hidden) {
    if (m_plateHidden == hidden)
        return;
    m_plateHidden = hidden;
    if (hasFields()) {
        // Showing a cell polishes it at once: a plate never hidden is left to show with its
        // row, so that it is styled once, with what it shows.
        field(Champ::Immat)->setHidden(hidden);
        placeParts();
    }
    update();
}

void PeriodeRow::placeParts() {
    const PeriodeRowLayout parts = periodeRowLayout(size(), m_plateHidden);
    if (m_type) {
        m_type->setGeometry(parts.type);
        m_clearButton->setGeometry(parts.clear);
    }
    if (!hasFields())
        return;
    for (Champ champ : kTabOrder) {
        if (!(champ == Champ::Immat && m_plateHidden))
            m_fields[static_cast<std::size_t>(champ)]->setGeometry(parts.field(champ));
    }
}

void PeriodeRow::paintEvent(QPaintEvent* event) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    if (m_hovered)
        painter.fillRect(rect(), colors::withAlpha(tokens[Token::Accent], kHoverTint));
    painter.setPen(tokens[Token::Border2]);
    painter.drawLine(0, height() - 1, width(), height() - 1);

    const PeriodeRowLayout parts = periodeRowLayout(size(), m_plateHidden);
    painter.setPen(tokens[Token::Muted]);
    m_numeroPainted.set(QString::number(m_index + 1),
                        st::police(font(), kNumeroTextPx, QFont::Normal));
    m_numeroPainted.drawIn(painter, parts.numero, Qt::AlignCenter);
    if (!m_moisText.isEmpty()) {
        painter.setPen(tokens[Token::Accent]);
        m_moisPainted.set(m_moisText, st::police(font(), kMoisTextPx, QFont::Bold));
        m_moisPainted.drawIn(painter, parts.mois, Qt::AlignCenter);
    }
    if (!m_type && event->rect().intersects(parts.type)) {
        // Where the button would stand, as it draws itself away from the pointer.
        painter.save();
        painter.translate(parts.type.topLeft());
        drawPeriodeTypeFace(painter, QRectF(QPointF(), parts.type.size()),
                            m_appearance.tokensFor(this), m_moto, false, m_typePainted,
                            periodeTypeFont(font()));
        painter.restore();
    }
    if (!hasFields()) {
        for (Champ champ : kTabOrder) {
            const QRect& box = parts.field(champ);
            if (!box.isEmpty() && event->rect().intersects(box))
                paintCell(painter, champ, box);
        }
    }
    if (!m_clearButton && m_clearShown && event->rect().intersects(parts.clear)) {
        painter.save();
        painter.translate(parts.clear.topLeft());
        drawDeleteRowFace(painter, QRectF(QPointF(), parts.clear.size()), m_appearance.tokens(),
                          m_hovered, false, false);
        painter.restore();
    }
}

// Draws the cell's text where its field would: inside the field's padding and the line edit's
// own margin, centred vertically on the font's height; a date centred across, as the field
// aligns it, the other cells from the left; a text too long for the cell shows its start, as an
// unfocused field does.
void PeriodeRow::paintCell(QPainter& painter, Champ champ, const QRect& box) const {
    const Cell& shown = cell(champ);
    const TokenSet& tokens = m_appearance.tokens();
    QRect contents = box.adjusted(st::kFieldPadding, 0, -st::kFieldPadding, 0);
    if (champ == Champ::Indicatif && m_clearShown)
        contents.setRight(contents.right() - st::kClearMargin);
    const QFont font =
        st::police(this->font(), st::kFieldTextPx,
                   shown.state == PeriodeField::State::Normal ? QFont::Normal : QFont::Bold);
    const bool placeholder = shown.text.isEmpty();
    const QString text = placeholder ? QString::fromUtf8(traitsOf(champ).placeholder) : shown.text;
    PaintedCell& painted = m_cellsPainted[static_cast<std::size_t>(champ)];
    const int room = contents.width() - 2 * kLineMargin;
    if (painted.room != room || painted.source != text || painted.line.font() != font) {
        const QFontMetrics metrics(font);
        painted.source = text;
        painted.room = room;
        painted.lineHeight = std::max(metrics.boundingRect(text).height(), metrics.height());
        // The line edit's own reckoning: the text's width plus the caret's pixel.
        painted.advance = qRound(QFontMetricsF(font).horizontalAdvance(text));
        painted.ascent = metrics.ascent();
        painted.line.set(placeholder ? metrics.elidedText(text, Qt::ElideRight, room) : text, font);
    }
    const QRect line(contents.x() + kLineMargin,
                     contents.y() + (contents.height() - painted.lineHeight + 1) / 2, room,
                     painted.lineHeight);
    const Qt::Alignment across = isDate(champ) ? Qt::AlignHCenter : Qt::AlignLeft;

    painter.save();
    painter.setClipRect(contents);
    if (placeholder) {
        QColor colour = tokens[Token::Text];
        colour.setAlpha((colour.alpha() + 1) / 2);
        painter.setPen(colour);
        painted.line.drawIn(painter, line, across | Qt::AlignVCenter);
    } else {
        const int widthUsed = painted.advance + 1;
        int scroll = 0;
        if (widthUsed <= line.width())
            scroll = across == Qt::AlignHCenter ? (widthUsed - line.width()) / 2 : 0;
        painter.setPen(shown.state == PeriodeField::State::Error    ? tokens[Token::Red]
                       : shown.state == PeriodeField::State::Filled ? tokens[Token::Accent]
                                                                    : tokens[Token::Text]);
        painted.line.drawAt(painter, QPointF(line.x() - scroll, line.y() + painted.ascent));
    }
    painter.restore();
    if (shown.draft)
        drawDraftUnderline(painter, box, tokens[Token::Amber]);
}

bool PeriodeRow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const bool toggle = isKey(key, kToggleType);
    // The row's own, before the field's word deletion and any shortcut of the window.
    const bool clear = isKey(key, kClearRow);
    if (!toggle && !clear)
        return QWidget::eventFilter(watched, event);
    event->accept();
    if (type == QEvent::KeyPress) {
        if (toggle)
            toggleType();
        else
            clearRow();
    }
    return true;
}

void PeriodeRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeParts();
}

void PeriodeRow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Reached by Tab or Shift+Tab while it drew its cells: the fields take the focus from the
    // side the broker came.
    const bool backwards = event->reason() == Qt::BacktabFocusReason;
    const std::array<PeriodeField*, 5> inOrder = fields();
    PeriodeField* target = backwards ? inOrder.back() : inOrder.front();
    target->setFocus(event->reason());
}

void PeriodeRow::mousePressEvent(QMouseEvent* event) {
    // A press on a drawn cell (the pointer came without an enter event) lands in its field; on
    // the drawn type or cross it does what their button does, the button taking the focus
    // first as its click would, so that a field being typed in commits before.
    const QPoint pos = event->position().toPoint();
    const PeriodeRowLayout parts = periodeRowLayout(size(), m_plateHidden);
    if (!m_type && event->button() == Qt::LeftButton) {
        const bool onType = parts.type.contains(pos);
        const bool onClear = m_clearShown && parts.clear.contains(pos);
        if (onType || onClear) {
            makeFields();
            QWidget* button = onType ? static_cast<QWidget*>(m_type) : m_clearButton;
            button->setFocus(Qt::MouseFocusReason);
            if (onType)
                toggleType();
            else
                clearRow();
            return;
        }
    }
    for (Champ champ : kTabOrder) {
        if (!parts.field(champ).contains(pos))
            continue;
        PeriodeField* f = field(champ);
        f->setFocus(Qt::MouseFocusReason);
        f->setCursorPosition(f->cursorPositionAt(f->mapFrom(this, pos)));
        return;
    }
    QWidget::mousePressEvent(event);
}

void PeriodeRow::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    if (m_clearButton)
        m_clearButton->setRowHovered(hovered);
    update();
}

void PeriodeRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // The pointer may be on its way to a cell: the fields are there before the click.
    makeFields();
    setHovered(true);
}

void PeriodeRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
    followPointer(QPoint(-1, -1));
}

void PeriodeRow::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    followPointer(event->position().toPoint());
}

void PeriodeRow::followPointer(const QPoint& pos) {
    HoverTip* tip = HoverTip::of(this);
    if (!tip)
        return;
    if (!m_moisDuree.isEmpty() && moisRect().contains(pos))
        tip->showFor(this, moisRect(), m_moisDuree);
    else if (tip->isShownFor(this))
        tip->hideTip();
}

} // namespace ravelune::ui
