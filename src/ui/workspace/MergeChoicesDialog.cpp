/*
 * Builds a grid of conflicting fields from the editor, records each pick in that editor as it is
 * made, and applies them on request. fill() rebuilds the grid from the editor's rows, both at
 * construction and when applying leaves conflicts waiting. The editor holds the choices; m_rows
 * only keeps the widgets that focus handling and cleanup need. Every way out through a button or
 * Escape passes by leave(), which lets one signal out per dialog.
 */
#include "ui/workspace/MergeChoicesDialog.h"

#include "ui/common/DialogParts.h"
#include "ui/common/PanelStyle.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {
constexpr ModalLayer::Look kLook{Token::OverlayStrong, 640, 24, 20, 14};
// A value longer than this is cut in its button; the whole value is its tooltip.
constexpr int kValueChars = 60;
constexpr int kColumnTitlePx = 12;

// Each line break becomes one space, so the length is unchanged before the cut. A value of 60
// characters is shown whole; one of 75 keeps its first 59 plus the ellipsis, 60 in all.
QString shortened(const QString& text) {
    QString line = text;
    line.replace(u'\n', u' ');
    return line.size() > kValueChars ? line.left(kValueChars - 1) + u'…' : line;
}

QLabel* columnTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("tone", QStringLiteral("muted"));
    setPixelSize(label, kColumnTitlePx, QFont::DemiBold);
    return label;
}

} // namespace

MergeChoicesDialog::MergeChoicesDialog(const Appearance& appearance,
                                       store::WorkspaceManager& manager, const QString& wsId,
                                       QWidget* window)
    : ModalLayer(appearance, kLook, window), m_editor(manager, wsId),
      m_title(makeDialogTitle(card())), m_message(makeDialogMessage(card())),
      m_table(new QWidget(card())), m_grid(new QGridLayout(m_table)),
      m_later(makeDialogButton(QStringLiteral("Plus tard"), ButtonRole::Secondary,
                               QStringLiteral("mergeLater"), card())),
      m_apply(makeDialogButton(QStringLiteral("Appliquer"), ButtonRole::Primary,
                               QStringLiteral("mergeApply"), card())) {
    setObjectName(QStringLiteral("mergeChoicesDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_title->setText(QStringLiteral("Modifié aussi sur un autre poste"));
    m_grid->setContentsMargins(0, 4, 0, 4);
    m_grid->setHorizontalSpacing(16);
    m_grid->setVerticalSpacing(8);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 1);
    cardLayout()->addWidget(m_title);
    cardLayout()->addWidget(m_message);
    cardLayout()->addWidget(m_table);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_later);
    buttons->addWidget(m_apply);
    cardLayout()->addLayout(buttons);

    connect(m_apply, &QAbstractButton::clicked, this, &MergeChoicesDialog::apply);
    connect(m_later, &QAbstractButton::clicked, this,
            [this] { leave(&MergeChoicesDialog::postponed); });
    connect(this, &ModalLayer::escapePressed, this,
            [this] { leave(&MergeChoicesDialog::postponed); });
    fill();
}

// The row counts from 0 over the conflicts, without the title line. An index out of range,
// negative included, makes at() throw. The pointers hold only until the next fill(), which deletes
// the buttons.
std::pair<QRadioButton*, QRadioButton*> MergeChoicesDialog::choiceButtons(int row) const {
    const Row& at = m_rows.at(static_cast<std::size_t>(row));
    return {at.mine, at.theirs};
}

void MergeChoicesDialog::fill() {
    // The groups are children of the dialog, not of the table, so emptying the grid below would
    // leave them behind.
    for (Row& row : m_rows)
        delete row.group;
    m_rows.clear();
    // takeAt() only detaches the layout item; its widget stays a child of the table and has to be
    // deleted as well.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString user = m_editor.otherUser();
    m_message->setText(
        (user.isEmpty() ? QStringLiteral("Un autre poste") : user) +
        QStringLiteral(" a enregistré ce dossier en modifiant les mêmes champs que vous. "
                       "Choisissez pour chacun la valeur à garder ; l'autre reste dans "
                       "« Versions précédentes… »."));
    m_grid->addWidget(columnTitle(QStringLiteral("Champ"), m_table), 0, 0);
    m_grid->addWidget(columnTitle(QStringLiteral("Sur ce poste"), m_table), 0, 1);
    m_grid->addWidget(columnTitle(m_editor.theirsTitle(), m_table), 0, 2);
    int line = 1;
    for (const store::ConflictRow& conflict : m_editor.rows()) {
        auto* label = new QLabel(conflict.label, m_table);
        auto* mine = new QRadioButton(shortened(conflict.mine), m_table);
        auto* theirs = new QRadioButton(shortened(conflict.theirs), m_table);
        mine->setToolTip(conflict.mine);
        theirs->setToolTip(conflict.theirs);
        // A screen reader hears the field and the side along with the full value, since the
        // button's own text is a bare value that may be cut.
        mine->setAccessibleName(conflict.label + QStringLiteral(", sur ce poste : ") +
                                conflict.mine);
        theirs->setAccessibleName(conflict.label + QStringLiteral(", ") +
                                  m_editor.theirsTitle().toLower() + QStringLiteral(" : ") +
                                  conflict.theirs);
        // One group per field: without it, all the radio buttons of the table would exclude each
        // other as siblings.
        auto* group = new QButtonGroup(this);
        group->addButton(mine);
        group->addButton(theirs);
        (conflict.choice == store::MergeSide::Mine ? mine : theirs)->setChecked(true);
        const QString path = conflict.path;
        // Listening to one button is enough: picking the other unchecks this one, which reports
        // false and so records Theirs. The connection is made after the initial setChecked(), so
        // showing a stored choice doesn't write it back to the editor.
        connect(mine, &QAbstractButton::toggled, this, [this, path](bool on) {
            m_editor.choose(path, on ? store::MergeSide::Mine : store::MergeSide::Theirs);
        });
        m_grid->addWidget(label, line, 0);
        m_grid->addWidget(mine, line, 1);
        m_grid->addWidget(theirs, line, 2);
        m_rows.push_back({path, mine, theirs, group});
        ++line;
    }
}

void MergeChoicesDialog::ask(QWidget* focusBack) {
    m_focusBack = focusBack;
    open();
    if (!m_rows.empty())
        m_rows.front().mine->setFocus(Qt::TabFocusReason);
    else
        m_apply->setFocus(Qt::TabFocusReason);
}

// Closes only once the editor has nothing waiting; otherwise the same dialog is refilled and shown
// again, and no signal is sent yet.
void MergeChoicesDialog::apply() {
    m_editor.apply();
    if (!m_editor.waiting()) {
        leave(&MergeChoicesDialog::applied);
        return;
    }
    // A newer save brought other clashes meanwhile: they are asked in turn.
    fill();
    ask(m_focusBack);
}

bool MergeChoicesDialog::focusNextPrevChild(bool next) {
    // One stop per field, on its chosen value (the arrows go to the other), then the buttons.
    QList<QWidget*> order;
    for (const Row& row : m_rows)
        order << (row.mine->isChecked() ? row.mine : row.theirs);
    order << m_later << m_apply;
    // Stays -1 when the focus is on none of the stops. Either button of a row counts as that row's
    // stop.
    qsizetype at = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (order[i] == focusWidget() ||
            (i < static_cast<qsizetype>(m_rows.size()) &&
             (focusWidget() == m_rows[static_cast<std::size_t>(i)].mine ||
              focusWidget() == m_rows[static_cast<std::size_t>(i)].theirs)))
            at = i;
    }
    const qsizetype count = order.size();
    // Adding count - 1 steps back by one without going negative. With three fields there are five
    // stops: Shift+Tab from the first gives (0 + 4) % 5 = 4, the apply button, and Tab from there
    // gives 5 % 5 = 0.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MergeChoicesDialog::leave(void (MergeChoicesDialog::*signal)()) {
    // The flag is set on the first call and not reset, so a second click or Escape tells nothing
    // more.
    if (std::exchange(m_left, true))
        return;
    // Done while the dialog is still shown, so that hiding it doesn't leave the focus to be moved
    // elsewhere.
    if (m_focusBack && m_focusBack->isVisible())
        m_focusBack->setFocus(Qt::OtherFocusReason);
    hide();
    close();
    // Closing only schedules the deletion, so the dialog still exists while the receivers run, and
    // they find it already hidden.
    Q_EMIT(this->*signal)();
}

} // namespace ravelune::ui
