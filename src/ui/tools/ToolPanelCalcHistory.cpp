/*
 * Builds the history view and keeps it in step with the stored calculations. refreshHistory()
 * throws the entry widgets away and makes new ones from m_history, then shows either the empty
 * texts or the list with its clear button. A click on an entry goes to recall(), which puts the
 * result in the calculator's state and returns to the keypad.
 */
#include "store/CalcHistory.h"
#include "ui/common/PanelStyle.h"
#include "ui/tools/ToolPanelCalc.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {

constexpr qreal kEmptyNotePixels = 11.5;
constexpr qreal kEmptyPixels = 13;
constexpr qreal kClearPixels = 12.5;

} // namespace

// The history view: the empty texts, or the list and its clear button.
void ToolPanelCalc::buildHistoryPage() {
    m_historyPage->setObjectName(QStringLiteral("calcVueHistorique"));
    auto* historyColumn = new QVBoxLayout(m_historyPage);
    historyColumn->setContentsMargins(0, 0, 0, 0);
    historyColumn->setSpacing(6);
    m_empty->setObjectName(QStringLiteral("calcHistoriqueAucun"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(4, 10, 4, 10);
    emptyColumn->setSpacing(4);
    auto* none = new QLabel(QStringLiteral("Aucun calcul enregistré."), m_empty);
    none->setObjectName(QStringLiteral("calcHistoriqueVide"));
    none->setAlignment(Qt::AlignCenter);
    setPixelSize(none, kEmptyPixels);
    // The numbers come from the store's own constants, so the sentence follows a change of the
    // limits.
    auto* note =
        new QLabel(QStringLiteral("Les ") + QString::number(store::kCalcHistoryMax) +
                       QStringLiteral(" derniers calculs sont conservés ") +
                       QString::number(store::kCalcHistoryDays) + QStringLiteral(" jours."),
                   m_empty);
    note->setObjectName(QStringLiteral("calcHistoriqueNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    setPixelSize(note, kEmptyNotePixels);
    emptyColumn->addWidget(none);
    emptyColumn->addWidget(note);
    historyColumn->addWidget(m_empty);

    m_scroll->setObjectName(QStringLiteral("calcHistoriqueListe"));
    // The entries get the width of the viewport, so long ones are cut with an ellipsis; there is
    // no sideways scrolling.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setMaximumHeight(kHistoryMaxHeight);
    // Keeps the scroll area itself out of the Tab chain; the entries in it take the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_entries->setObjectName(QStringLiteral("calcHistoriqueEntrees"));
    m_entriesLayout->setContentsMargins(0, 0, 0, 0);
    m_entriesLayout->setSpacing(2);
    // The scroll area becomes the owner of m_entries, which already has its layout.
    m_scroll->setWidget(m_entries);
    historyColumn->addWidget(m_scroll);
    m_clearHistory->setObjectName(QStringLiteral("calcEffacerHistorique"));
    setPixelSize(m_clearHistory, kClearPixels, QFont::DemiBold);
    m_clearHistory->setCursor(Qt::PointingHandCursor);
    m_clearHistory->setFocusPolicy(Qt::TabFocus);
    historyColumn->addWidget(m_clearHistory, 0, Qt::AlignHCenter);
    body()->addWidget(m_historyPage);
    m_historyPage->hide();
}

void ToolPanelCalc::setHistoryShown(bool shown) {
    m_historyShown = shown;
    // Set here because the view is also changed without a click on the button, by opened(),
    // closed() and recall().
    m_historyButton->setChecked(shown);
    const QString title =
        shown ? QStringLiteral("Revenir au clavier") : QStringLiteral("Historique");
    m_historyButton->setToolTip(title);
    m_historyButton->setAccessibleName(title);
    if (shown)
        refreshHistory();
    m_keypad->setVisible(!shown);
    m_historyPage->setVisible(shown);
}

QList<CalcHistoryEntry*> ToolPanelCalc::historyEntries() const {
    // Returned in the order they were created, which is the order of the store's entries. It
    // relies on each entry being a direct child of m_entries.
    return m_entries->findChildren<CalcHistoryEntry*>(Qt::FindDirectChildrenOnly);
}

void ToolPanelCalc::refreshHistory() {
    const std::vector<store::CalcEntry>& entries = m_history->entries();
    // Deleted at once and not later, so that historyEntries() lists just the new widgets
    // afterwards; the layout drops a deleted widget by itself. For this reason refreshHistory()
    // must not run from an entry's own click.
    for (CalcHistoryEntry* entry : historyEntries())
        delete entry;
    for (const store::CalcEntry& item : entries) {
        auto* entry = new CalcHistoryEntry(appearance(), item.e, item.r, m_entries);
        // The result is copied into the handler, which therefore does not depend on the store's
        // list staying unchanged.
        connect(entry, &QAbstractButton::clicked, this,
                [this, result = item.r] { recall(result); });
        m_entriesLayout->addWidget(entry);
    }
    m_empty->setVisible(entries.empty());
    m_scroll->setVisible(!entries.empty());
    m_clearHistory->setVisible(!entries.empty());
    // Comes before the measuring below, as the new entries' font decides their height.
    keepSystemFamily();
    // The list as tall as its entries, up to its limit.
    m_entries->adjustSize();
    // With entries of 46 px and gaps of 2, two make 94 and are shown whole; five make 238, so the
    // list stops at 194 and scrolls.
    m_scroll->setFixedHeight(std::min(kHistoryMaxHeight, m_entries->sizeHint().height()));
    Q_EMIT focusOrderChanged();
}

// Drops the pending operator and operand, so the result does not join a calculation left half
// done: with op "+" and prev set, recalling "12" leaves "12" on the display, op empty and prev
// unset. Hiding the history does not rebuild the list, so the clicked entry is still alive when
// its signal returns.
void ToolPanelCalc::recall(const QString& result) {
    m_state.display = result;
    m_state.op.clear();
    m_state.prev.reset();
    m_state.fresh = true;
    refreshDisplay();
    setHistoryShown(false);
}

} // namespace ravelune::ui
