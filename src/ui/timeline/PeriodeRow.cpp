/*
 * Builds a period row's fields and buttons and keeps what it shows in step with the stored case.
 * An edit goes from a field or button to commit, toggleType or clearRow, which find the case by
 * its id, hand the change to PeriodesEditor and then read the stored row back through showField
 * and showDerived. Until the fields exist, showField keeps the cells' content in m_cells for the
 * row to draw; makeFields copies it into the fields, which showField writes to from then on.
 * Places come from periodeRowLayout, worked out from the row's size and whether the plate is
 * hidden.
 */
#include "ui/timeline/PeriodeRow.h"

#include "session/PeriodesEditor.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/HoverTip.h"
#include "ui/common/WorkspaceShortcuts.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRowLayout.h"
#include "ui/timeline/PeriodeRowParts.h"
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

using namespace periodeRow;

// Appearance and editor are held by reference and must outlive the row. The case is kept as an id
// and looked up at each use, so no pointer to its record can go stale.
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
    // The signal tells only of later changes; a mode already on is caught here.
    if (appearance.prideActive())
        makeButtons();
}

// The two buttons are made together, so m_type alone tells whether both exist. The row remembers
// type, hover and cross visibility without them, and hands these to the new buttons.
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
    // The row drew these two faces itself until now, so their places must be painted again.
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
    // Each typed change is kept as a draft, apart from the commit. If the case is gone, nothing is
    // kept.
    connect(field, &CommitField::typed, this, [this, champ](const QString& text) {
        if (store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId))
            m_editor.keepDraft(*ws, m_index, champ, text);
    });
    return field;
}

// The first loop must fill m_fields before the second calls field(): that calls makeFields()
// again, which returns at once through hasFields().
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
    // The fields now follow the row in the chain; keeping its own stop would cost one more Tab
    // before the first field.
    setFocusPolicy(Qt::NoFocus);
    for (Champ champ : kTabOrder) {
        const Cell& shown = cell(champ);
        PeriodeField* f = field(champ);
        f->showText(shown.text, true);
        // The label is never marked; the other fields take their font from their first state.
        f->setState(champ == Champ::Indicatif ? PeriodeField::State::Normal : shown.state);
        f->setDraft(shown.draft);
    }
    // Keeps the label's text from running under the cross, which lies over the field's right end.
    field(Champ::Indicatif)->setTextMargins(0, 0, m_clearShown ? st::kClearMargin : 0, 0);
    placeParts();
    for (Champ champ : kTabOrder)
        field(champ)->setVisible(!(champ == Champ::Immat && m_plateHidden));
    // Children made later stack on top, so the new label field would cover the cross.
    m_clearButton->raise();
    // The cells are the fields' to draw now.
    update();
}

// Asking for a field makes all of them. Code that must not cause that checks hasFields() first, as
// showField and showDerived do.
PeriodeField* PeriodeRow::field(Champ champ) {
    makeFields();
    return m_fields[static_cast<std::size_t>(champ)];
}

std::array<PeriodeField*, 5> PeriodeRow::fields() {
    makeFields();
    std::array<PeriodeField*, 5> inOrder{};
    // m_fields is indexed by Champ, the result by place in kTabOrder.
    for (std::size_t i = 0; i < kTabOrder.size(); ++i)
        inOrder[i] = m_fields[static_cast<std::size_t>(kTabOrder[i])];
    return inOrder;
}

QWidget* PeriodeRow::lastTabStop() const {
    if (!hasFields())
        return const_cast<PeriodeRow*>(this);
    return m_fields[static_cast<std::size_t>(Champ::Indicatif)];
}

// Up to date only until the fields are made; showField stops writing m_cells after that.
const PeriodeRow::Cell& PeriodeRow::cell(Champ champ) const {
    return m_cells[static_cast<std::size_t>(champ)];
}

bool PeriodeRow::hasError(Champ champ) const {
    return champ == Champ::Debut ? m_debutError : champ == Champ::Fin ? m_finError : false;
}

// A missing case, or an index past the stored array, gives a shared null value: row 7 of a case
// with 3 stored rows simply reads as empty. The reference points into the case's data, so it must
// not be held across an edit.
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
    // For a cell that is no date this names m_finError too, hence the isDate() tests before each
    // write.
    bool& failed = champ == Champ::Debut ? m_debutError : m_finError;
    // Cleared before the call, so that a refresh run while the editor works cannot show the
    // previous attempt's error.
    if (isDate(champ))
        failed = false;
    const store::PeriodesEditor::Commit result =
        m_editor.commitField(*ws, m_index, champ, f->text());
    if (isDate(champ))
        failed = result.error;
    // Forced, since the field may still have the focus and count as edited, and would then keep
    // the typed text.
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

// The flags are cleared before the forced refresh, which reads them and also replaces text still
// being typed.
void PeriodeRow::clearRow() {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    m_editor.clearPeriodeRow(*ws, m_index);
    // A fresh row has nothing wrong in it.
    clearErrors();
    refresh(true);
}

// Both flags change before the cells are shown, because showField reads them through hasError().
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

// A draft wins over the stored value but counts as one only when it differs. Stored "AB" with
// draft "ABC" shows "ABC" in the normal look, marked as a draft; with draft "AB" the cell shows as
// stored.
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
    // An unchanged cell asks for no repaint, so refreshing a whole table stays cheap.
    if (kept.text == shown.text && kept.state == shown.state && kept.draft == shown.draft)
        return;
    kept = std::move(shown);
    update(periodeRowLayout(size(), m_plateHidden).field(champ));
}

// Shows what follows from the stored row as a whole: type, month count and cross. Any committed
// cell can change these, so commit() calls it whichever field was edited.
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
    // Kept even when the month count stays the same, as the exact duration can change without it.
    m_moisDuree = mois ? mois->duree : QString();
    if (moisText != m_moisText) {
        m_moisText = moisText;
        update(moisRect());
    }
    // An edit can change the duration while the pointer rests on the count; no mouse move would
    // come to renew the open tip.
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
    // Buttons can exist without fields, in the multicoloured mode, so the two are placed
    // independently.
    if (m_type) {
        m_type->setGeometry(parts.type);
        m_clearButton->setGeometry(parts.clear);
    }
    if (!hasFields())
        return;
    for (Champ champ : kTabOrder) {
        // A hidden plate keeps its old geometry; setPlateHidden() calls this again when the plate
        // returns.
        if (!(champ == Champ::Immat && m_plateHidden))
            m_fields[static_cast<std::size_t>(champ)]->setGeometry(parts.field(champ));
    }
}

} // namespace ravelune::ui
