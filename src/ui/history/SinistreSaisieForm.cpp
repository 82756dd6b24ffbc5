/*
 * Shows the claims of one list and lets the user add, withdraw or delete them. The entry row leads
 * to add() and the "×" of a table row to remove(); both write through the editor and then call
 * refresh(), which reads the stored list again and fills the table from it. Row i of m_rows shows
 * entry i of m_shown, which also keeps the index the store needs to delete that entry. Rows are
 * reused and hidden, not destroyed, so there can be more of them than entries.
 */
#include "ui/history/SinistreSaisieForm.h"

#include "rules/FormatsFR.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/CommitField.h"
#include "ui/appearance/StyleProperty.h"
#include "ui/common/PanelStyle.h"
#include "ui/history/CorrLengths.h"
#include "ui/history/HistoryFields.h"
#include "ui/history/HistoryStyle.h"
#include "ui/history/SinistreEntryLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace st = historyStyle;

namespace {

constexpr int kRemoveSide = 20;
constexpr int kRespWidth = 74;
// With these widths and two buttons of 28, the entry row needs 72 + 82 + 74 + 56 = 284 pixels to
// stay on one line, or 210 while the responsibility is hidden.
constexpr int kDateMinWidth = 82;
constexpr int kDateWidth = 100;
constexpr int kTypeMinWidth = 40;
constexpr int kTypeEntryMinWidth = 72;
constexpr qreal kHeaderPx = 10;

// A claim type cut with an ellipsis when its column is narrow; the label keeps the whole text.
class TypeCell final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces the label's own drawing and cuts only what is painted, so text() still returns the
    // whole type. Pen and font are the label's own, which is how the strike-out of a withdrawn
    // entry shows here too.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

QLabel* cell(QWidget* parent, bool type = false) {
    QLabel* label = type ? new TypeCell(parent) : new QLabel(parent);
    label->setObjectName(QStringLiteral("celluleSinistre"));
    setPixelSize(label, st::kSinistresPx);
    return label;
}

// The square takes the full row height of 28; the sheet's margin of 2 brings its frame down to 24,
// the height of the controls beside it. The name has to match a selector of the sheet.
QPushButton* entryButton(const QString& text, const char* name, const QString& tip,
                         QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFixedSize(st::kRowHeight, st::kRowHeight);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    setPixelSize(button, 14, QFont::Bold);
    return button;
}

// Entry 0 is the prompt, not a choice: the rest of the form takes an index above 0 as a real
// selection, and clearInputs goes back to 0.
QComboBox* entryList(const QString& first, const QStringList& items, const char* name,
                     QWidget* parent) {
    auto* list = new ChoiceList(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItem(first);
    list->addItems(items);
    return list;
}

} // namespace

// The key is kept as a pointer and the editor as a reference, so both must outlive the form.
SinistreSaisieForm::SinistreSaisieForm(store::CorrectionsEditor& editor, const QString& wsId,
                                       const char* sinKey, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_wsId(wsId), m_sinKey(sinKey) {
    setObjectName(QStringLiteral("sinistres_") + QString::fromLatin1(sinKey));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st::kSinistresGap);

    m_table = new QWidget(this);
    m_table->setObjectName(QStringLiteral("tableSinistres"));
    // Lets a plain QWidget draw the background and frame that the sheet gives it.
    m_table->setAttribute(Qt::WA_StyledBackground);
    m_grid = new QGridLayout(m_table);
    m_grid->setContentsMargins(6, 4, 2, 4);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(2);
    const QString headers[] = {QStringLiteral("Type"), QStringLiteral("Date"),
                               QStringLiteral("Resp.")};
    for (int c = 0; c < 3; ++c) {
        auto* header = new QLabel(headers[c], m_table);
        header->setObjectName(QStringLiteral("enteteSinistres"));
        setPixelSize(header, kHeaderPx, QFont::Bold);
        m_grid->addWidget(header, 0, c);
    }
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnMinimumWidth(3, kRemoveSide);
    m_table->hide();
    // In line with the controls' frames, inside the room kept for their halo.
    auto* tableRow = new QHBoxLayout;
    tableRow->setContentsMargins(st::kHalo, 0, st::kHalo, 0);
    tableRow->addWidget(m_table);
    column->addLayout(tableRow);

    m_type = entryList(QStringLiteral("Type…"), store::CorrectionsEditor::typesSinistre(),
                       "sinistreType", this);
    // Enough for "Type…" and the arrow: a longer type is cut rather than widen the row.
    m_type->setMinimumWidth(kTypeEntryMinWidth);
    m_date = new CommitField(this);
    m_date->setObjectName(QStringLiteral("sinistreDate"));
    m_date->setProperty("corr", true);
    m_date->setPlaceholderText(QStringLiteral("JJ/MM/AAAA"));
    m_date->setMaxCharacters(kSinistreDateMaxCharacters);
    m_date->setFixedHeight(st::kRowHeight);
    m_date->setMinimumWidth(kDateMinWidth);
    m_date->setMaximumWidth(kDateWidth);
    setPixelSize(m_date, st::kControlPx);
    m_resp = entryList(QStringLiteral("Resp."),
                       {QStringLiteral("0%"), QStringLiteral("50%"), QStringLiteral("100%")},
                       "sinistreResp", this);
    m_resp->setFixedWidth(kRespWidth);
    m_resp->hide();
    m_add = entryButton(QStringLiteral("+"), "sinistreAjouter",
                        QStringLiteral("Ajouter ce sinistre"), this);
    m_withdraw = entryButton(QStringLiteral("−"), "sinistreDeclarer",
                             QStringLiteral("Sinistre déclaré à retirer (sans date)"), this);
    column->addLayout(
        new SinistreEntryLayout(m_type, m_date, m_resp, m_add, m_withdraw, st::kSinistresGap));

    // Connected once m_resp exists, because followType uses it and filling the type list already
    // changes the current index.
    connect(m_type, &QComboBox::currentIndexChanged, this, &SinistreSaisieForm::followType);
    // A date that parses is rewritten in the common format; other text stays as typed, and add()
    // passes on whatever the field holds.
    connect(m_date, &CommitField::committed, this, [this] {
        const QString typed = m_date->text().trimmed();
        const rules::DateOpt date = rules::FormatsFR::parseDateFR(typed);
        if (date)
            m_date->replaceText(rules::FormatsFR::formatDateFR(date));
    });
    connect(m_add, &QPushButton::clicked, this, [this] { add(false); });
    connect(m_withdraw, &QPushButton::clicked, this, [this] { add(true); });
}

// Looked up by id at each use instead of keeping the pointer; the callers stop when it is null.
store::WorkspaceRecord* SinistreSaisieForm::ws() const {
    return m_editor.manager().getWs(m_wsId);
}

SinistreSaisieForm::Row SinistreSaisieForm::makeRow(int index) {
    Row row{};
    auto* typeCell = new QWidget(m_table);
    auto* typeLayout = new QHBoxLayout(typeCell);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(6);
    row.type = cell(typeCell, true);
    // A narrow column cuts the type rather than widen the form.
    row.type->setMinimumWidth(kTypeMinWidth);
    typeLayout->addWidget(row.type);
    typeLayout->addStretch(1);
    row.date = cell(m_table);
    row.resp = cell(m_table);
    row.remove = new QPushButton(QStringLiteral("×"), m_table);
    row.remove->setObjectName(QStringLiteral("sinistreRetirer"));
    row.remove->setAccessibleName(QStringLiteral("Supprimer ce sinistre"));
    row.remove->setFixedSize(kRemoveSide, kRemoveSide);
    row.remove->setFocusPolicy(Qt::StrongFocus);
    row.remove->setCursor(Qt::PointingHandCursor);
    setPixelSize(row.remove, 14, QFont::Bold);
    const int line = index + 1;
    m_grid->addWidget(typeCell, line, 0);
    m_grid->addWidget(row.date, line, 1);
    m_grid->addWidget(row.resp, line, 2);
    m_grid->addWidget(row.remove, line, 3);
    connect(row.remove, &QPushButton::clicked, this, [this, index] { remove(index); });
    // Made after the entry row: Tab still reaches the "×" of the table before the entry row.
    // (The chain is reordered from a widget that takes the focus, or not at all.)
    QWidget* before = index > 0 ? m_rows.back().remove : m_type->previousInFocusChain();
    // For the first row, walks back to the nearest widget that Tab can reach. The focus chain is
    // circular, so the test against m_type ends the walk when there is none.
    while (before != m_type && !(before->focusPolicy() & Qt::TabFocus))
        before = before->previousInFocusChain();
    QWidget::setTabOrder(before, row.remove);
    QWidget::setTabOrder(row.remove, m_type);
    return row;
}

// Made for the first withdrawn entry of its row: most rows never show it, and each widget costs
// its share of the window's style sheet.
QLabel* SinistreSaisieForm::makeTag(QWidget& typeCell) {
    auto* tag = new QLabel(QStringLiteral("à retirer"), &typeCell);
    tag->setObjectName(QStringLiteral("tagRetire"));
    setPixelSize(tag, kHeaderPx, QFont::DemiBold);
    tag->hide();
    // Position 1 is between the type and the stretch that makeRow put there; the cast relies on
    // that same box layout.
    static_cast<QBoxLayout*>(typeCell.layout())->insertWidget(1, tag);
    return tag;
}

// Counts in rows made, not rows shown: a hidden row still answers, and at() throws for a row never
// made, a negative number included.
QLabel* SinistreSaisieForm::withdrawnTag(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).tag;
}

void SinistreSaisieForm::refresh(const store::WorkspaceRecord& ws) {
    auto lus = store::CorrectionsEditor::sinistres(ws, m_sinKey);
    // The index is compared along with the claim, since remove() deletes by it: equal claims whose
    // indexes moved must be read again.
    const bool same = lus.size() == m_shown.size() &&
                      std::equal(lus.begin(), lus.end(), m_shown.begin(), [](auto& a, auto& b) {
                          return a.index == b.index && a.sinistre == b.sinistre;
                      });
    if (same)
        return;
    m_shown = std::move(lus);
    // Grows to the longest list seen. After three claims, a list of one fills row 0 and hides rows
    // 1 and 2, ready for reuse.
    while (m_rows.size() < m_shown.size())
        m_rows.push_back(makeRow(static_cast<int>(m_rows.size())));
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        const bool shown = i < m_shown.size();
        if (shown) {
            const store::SinistreSaisi& s = m_shown[i].sinistre;
            row.type->setText(s.type);
            row.date->setText(s.date.isEmpty() ? QStringLiteral("—") : s.date);
            row.resp->setText(s.resp && !s.resp->isEmpty() ? *s.resp : QStringLiteral("—"));
            for (QLabel* label : {row.type, row.date, row.resp}) {
                // The property selects the red rule of the sheet, while the strike-out is set in
                // the font; rowWithdrawn expects both.
                setStyleProperty(label, "retire", s.retire);
                QFont police = label->font();
                police.setStrikeOut(s.retire);
                label->setFont(police);
            }
            if (s.retire && !row.tag)
                row.tag = makeTag(*row.type->parentWidget());
            if (row.tag)
                row.tag->setVisible(s.retire);
        }
        // Filled before shown: showing a new cell styles it, and restyling it would cost as much.
        for (QWidget* widget :
             {static_cast<QWidget*>(row.type->parentWidget()), static_cast<QWidget*>(row.date),
              static_cast<QWidget*>(row.resp), static_cast<QWidget*>(row.remove)})
            widget->setVisible(shown);
    }
    m_table->setVisible(!m_shown.empty());
}

QStringList SinistreSaisieForm::rowTexts(int row) const {
    const Row& r = m_rows.at(static_cast<std::size_t>(row));
    QString type = r.type->text();
    // The tag outlives the withdrawn entry it was made for, so it counts only while it is not
    // hidden.
    if (r.tag && !r.tag->isHidden())
        type += u' ' + r.tag->text();
    return {type, r.date->text(), r.resp->text()};
}

bool SinistreSaisieForm::rowWithdrawn(int row) const {
    const Row& r = m_rows.at(static_cast<std::size_t>(row));
    return r.type->font().strikeOut() && r.type->property("retire").toBool();
}

QPushButton* SinistreSaisieForm::removeButton(int row) const {
    return m_rows.at(static_cast<std::size_t>(row)).remove;
}

// The lists' prompt has a text too, hence the test on the index. A hidden responsibility may keep
// its choice, which is why add() asks porteResp again.
void SinistreSaisieForm::followType() {
    m_resp->setVisible(store::CorrectionsEditor::porteResp(m_type->currentText()) &&
                       m_type->currentIndex() > 0);
}

void SinistreSaisieForm::add(bool retire) {
    store::WorkspaceRecord* record = ws();
    if (!record || m_type->currentIndex() <= 0)
        return;
    const QString type = m_type->currentText();
    std::optional<QString> resp;
    if (store::CorrectionsEditor::porteResp(type) && m_resp->currentIndex() > 0)
        resp = m_resp->currentText();
    // A withdrawn claim is stored without a date, even if one was typed. The inputs are all read
    // before clearInputs empties them.
    const QString date = retire ? QString() : m_date->text().trimmed();
    clearInputs();
    m_editor.addSinistre(*record, m_sinKey, {type, date, resp, retire});
    refresh(*record);
}

void SinistreSaisieForm::remove(int row) {
    store::WorkspaceRecord* record = ws();
    if (!record || row >= static_cast<int>(m_shown.size()))
        return;
    // Read before the refresh, which may hide this button and so take its focus away. After row 2
    // of three claims is deleted, two remain and the focus goes to the "×" of row 1.
    const bool hadFocus = m_rows[static_cast<std::size_t>(row)].remove->hasFocus();
    m_editor.delSinistre(*record, m_sinKey, m_shown[static_cast<std::size_t>(row)].index);
    refresh(*record);
    if (!hadFocus)
        return;
    // The keyboard stays in the table: on the next "×", or the entry row after the last one.
    if (row < static_cast<int>(m_shown.size()))
        m_rows[static_cast<std::size_t>(row)].remove->setFocus(Qt::TabFocusReason);
    else if (row > 0)
        m_rows[static_cast<std::size_t>(row) - 1].remove->setFocus(Qt::TabFocusReason);
    else
        m_type->setFocus(Qt::TabFocusReason);
}

// Going back to the type prompt also hides the responsibility, through followType.
void SinistreSaisieForm::clearInputs() {
    m_type->setCurrentIndex(0);
    m_date->clear();
    m_resp->setCurrentIndex(0);
}

} // namespace ravelune::ui
