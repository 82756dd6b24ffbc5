/*
 * Keeps a row of tabs in step with the manager's list of cases. Clicks do not alter the row
 * themselves: they call the manager or emit closeRequested, and the manager's signals then bring
 * the row up to date. refreshTabs matches widgets to cases, refreshTab renews what one tab shows,
 * and refreshActive moves the active mark. The tabs have fixed widths, so placeTabs must run again
 * whenever the row's width, a text or the active case changes. Clean-up runs in stages, each
 * asking only about the cases the one before left open.
 */
#include "ui/workspace/WorkspaceTabs.h"

#include "session/WorkspaceManager.h"
#include "ui/appearance/IconButton.h"
#include "ui/common/ConfirmStore.h"
#include "ui/common/PillHighlight.h"
#include "ui/common/WorkspaceShortcuts.h"
#include "ui/workspace/CloseTexts.h"
#include "ui/workspace/TabWidths.h"
#include "ui/workspace/WorkspaceTab.h"

#include <QHBoxLayout>
#include <QTimer>
#include <algorithm>

namespace ravelune::ui {

namespace {
constexpr int kButtonSide = 28;
constexpr int kSpacing = 3;
} // namespace

QString workspaceTabText(const store::WorkspaceRecord& ws) {
    return ws.ref.isEmpty() ? ws.label : ws.ref;
}

WorkspaceTabs::WorkspaceTabs(const Appearance& appearance, store::WorkspaceManager& manager,
                             ConfirmStore& confirm, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_manager(manager), m_confirm(confirm),
      m_layout(new QHBoxLayout(this)), m_highlight(new PillHighlight(appearance, this)),
      m_add(new IconButton(appearance, Glyph::Plus, this)),
      m_clean(new IconButton(appearance, Glyph::Broom, this)) {
    setObjectName(QStringLiteral("workspaceTabs"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    m_layout->addWidget(m_add);
    m_layout->addWidget(m_clean);
    // The stretch takes the unused width, which keeps the buttons right after the last tab.
    // refreshTabs inserts the tabs in front of them, from index 0.
    m_layout->addStretch(1);

    m_add->setObjectName(QStringLiteral("newWorkspace"));
    m_add->setToolTip(QStringLiteral("Nouvel espace de travail"));
    m_add->setAccessibleName(QStringLiteral("Nouvel espace de travail"));
    m_add->setDashed(true);
    m_add->setFixedSize(kButtonSide, kButtonSide);
    m_clean->setObjectName(QStringLiteral("cleanWorkspaces"));
    m_clean->setToolTip(
        QStringLiteral("Nettoyer les espaces (ferme les dossiers vides ou déjà enregistrés)"));
    m_clean->setAccessibleName(QStringLiteral("Nettoyer les espaces de travail"));
    m_clean->setDangerOnHover(true);
    m_clean->setFixedSize(kButtonSide, kButtonSide);

    // Keyboard activation still reaches the dimmed "+": the manager then evicts a case.
    connect(m_add, &QAbstractButton::clicked, &manager, [this] {
        // Refused when every other case would lose something: the broker chooses what goes.
        if (!m_manager.wsAdd())
            m_confirm.demander(noRoomNotice(), [](bool) {});
    });
    connect(m_clean, &QAbstractButton::clicked, this, &WorkspaceTabs::cleanUp);
    connect(&manager, &store::WorkspaceManager::workspacesChanged, this,
            &WorkspaceTabs::refreshTabs);
    connect(&manager, &store::WorkspaceManager::activeWsChanged, this,
            &WorkspaceTabs::refreshActive);
    connect(&manager, &store::WorkspaceManager::saveStateChanged, this, &WorkspaceTabs::refreshTab);
    // Changes outside the reference section leave the tab alone; the save dot follows
    // saveStateChanged instead.
    connect(&manager, &store::WorkspaceManager::workspaceChanged, this,
            [this](const QString& wsId, store::WorkspaceSections sections) {
                if (sections & store::WorkspaceSection::Reference)
                    refreshTab(wsId);
            });
    // The signals tell only of later changes, so the cases already open are read here once.
    refreshTabs();
}

// Null when the case has no tab; the callers here test for it.
WorkspaceTab* WorkspaceTabs::tab(const QString& wsId) const {
    const auto found = m_tabs.find(wsId);
    return found == m_tabs.end() ? nullptr : found->second;
}

QList<QWidget*> WorkspaceTabs::focusOrder() const {
    QList<QWidget*> order;
    for (const store::WorkspaceRecord* ws : m_manager.workspaces()) {
        if (WorkspaceTab* found = tab(ws->id))
            order << found;
    }
    // The clean-up button is listed even while hidden: Qt passes over hidden widgets when moving
    // the focus.
    order << m_add << m_clean;
    return order;
}

// Room for each tab with its cross. Two tabs of 120 px and both buttons ask for 59 + 2 * 123 = 305
// px.
QSize WorkspaceTabs::sizeHint() const {
    int width = minimumSizeHint().width();
    for (const auto& [wsId, tab] : m_tabs)
        width += tab->sizeHint().width() + kSpacing;
    return {width, WorkspaceTab::kHeight};
}

QSize WorkspaceTabs::minimumSizeHint() const {
    // isVisibleTo tells whether the button would show if the row did; isVisible would be false
    // until the window itself is shown, and the width would come out too small.
    return {kButtonSide + (m_clean->isVisibleTo(this) ? kSpacing + kButtonSide : 0),
            WorkspaceTab::kHeight};
}

void WorkspaceTabs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTabs();
}

void WorkspaceTabs::placeTabs() {
    std::vector<WorkspaceTab*> inOrder;
    for (const store::WorkspaceRecord* ws : m_manager.workspaces()) {
        if (WorkspaceTab* found = tab(ws->id))
            inOrder.push_back(found);
    }
    std::vector<TabNeed> needs;
    // Stays -1 when no tab is active; otherwise it is the active tab's index in needs, taken just
    // before that tab is added.
    int active = -1;
    for (WorkspaceTab* tab : inOrder) {
        if (tab->isActive())
            active = static_cast<int>(needs.size());
        needs.push_back({tab->sizeHint().width(), tab->bareWidth(), tab->leastWidth()});
    }
    // The buttons after the tabs keep their place.
    const int available = width() - kSpacing - minimumSizeHint().width();
    // The loop below reads places by the index of the tab, so there must be one place for each
    // need, in the same order.
    const std::vector<TabPlace> places = tabPlaces(needs, active, available, kSpacing);
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        inOrder[i]->setCrossRoom(places[i].cross);
        inOrder[i]->setFixedWidth(places[i].width);
    }
    // At once, so that the buttons after the tabs and the highlight measure the new places.
    m_layout->activate();
}

void WorkspaceTabs::cleanUp() {
    const store::SmartCleanResult result = m_manager.smartClean();
    // With nothing unsaved left open, the clean-up ends without a question.
    if (result.remainingUnsaved == 0)
        return;
    m_confirm.demander(cleanupConfirmation(result.remainingUnsaved, result.localRemaining),
                       [this](bool confirmed) {
                           if (confirmed)
                               closeUnsaved();
                       });
}

void WorkspaceTabs::closeUnsaved() {
    // The ids of the cases still open come back. The answer below works from a copy of these ids
    // and not from the records, which may be gone by the time the user replies.
    const std::vector<QString> kept = m_manager.closeUnsaved();
    std::vector<const store::WorkspaceRecord*> workspaces;
    for (const QString& wsId : kept) {
        if (const store::WorkspaceRecord* ws = m_manager.getWs(wsId))
            workspaces.push_back(ws);
    }
    if (workspaces.empty())
        return;
    // Those whose save failed stayed open: closing them now is the broker's decision.
    m_confirm.demander(failedSaveConfirmation(workspaces), [this, kept](bool confirmed) {
        if (!confirmed)
            return;
        for (const QString& wsId : kept)
            m_manager.doClose(wsId);
    });
}

WorkspaceTab* WorkspaceTabs::createTab(const QString& wsId) {
    auto* tab = new WorkspaceTab(m_appearance, wsId, this);
    // The id is captured by value because the reference passed in need not outlive this call. With
    // the manager as context, the connection ends when either the tab or the manager is destroyed.
    connect(tab, &QAbstractButton::clicked, &m_manager, [this, wsId] { m_manager.activate(wsId); });
    connect(tab, &WorkspaceTab::closeClicked, this, &WorkspaceTabs::closeRequested);
    // Cases restored at start-up are not "new": only those added later pop in.
    if (m_populated) {
        tab->popIn();
        m_new.insert(wsId);
        // The mark lasts 450 ms, a little longer than the 420 ms entrance. With the row as
        // context, the timer does nothing once the row is destroyed.
        QTimer::singleShot(kNewMs, this, [this, wsId] { m_new.remove(wsId); });
    }
    return tab;
}

// Tabs still needed move from m_tabs to kept, so what stays behind belongs to closed cases. With
// tabs A, B, C and cases B, C, D, the tabs of B and C are reused, D gets a new one and A is left
// over.
void WorkspaceTabs::refreshTabs() {
    const std::vector<store::WorkspaceRecord*> workspaces = m_manager.workspaces();
    std::map<QString, WorkspaceTab*> kept;
    for (store::WorkspaceRecord* ws : workspaces) {
        const auto found = m_tabs.find(ws->id);
        WorkspaceTab* tab = found != m_tabs.end() ? found->second : createTab(ws->id);
        if (found != m_tabs.end())
            m_tabs.erase(found);
        kept.emplace(ws->id, tab);
    }
    for (auto& [wsId, gone] : m_tabs) {
        m_new.remove(wsId);
        // Deleted later because the closing may have started from this tab's own click, whose
        // handler is still running. It is hidden at once so that it neither shows nor takes room
        // until then.
        gone->deleteLater();
        gone->hide();
    }
    // Must come before the loop below: at(), refreshTab and placeTabs all look the tabs up in
    // m_tabs.
    m_tabs = std::move(kept);
    // Tabs first, in the manager's order, then "+" and the clean-up button.
    for (int index = 0; index < static_cast<int>(workspaces.size()); ++index) {
        WorkspaceTab* tab = m_tabs.at(workspaces[static_cast<std::size_t>(index)]->id);
        // Taken out and put back at its index, so that reused tabs also follow a changed order.
        m_layout->removeWidget(tab);
        m_layout->insertWidget(index, tab);
        tab->show();
        refreshTab(tab->wsId());
    }
    m_add->setDimmed(m_manager.count() >= store::WorkspaceManager::MAX_WS);
    m_clean->setVisible(m_manager.count() > 1);
    // Set only after the tabs are made, so the first cases to arrive appear without an entrance.
    // Once true it stays so, even if the row empties.
    m_populated = m_populated || !workspaces.empty();
    // New tabs do not have their active mark yet; this sets it and then shares out the widths.
    refreshActive();
    updateGeometry();
}

void WorkspaceTabs::refreshActive() {
    // Goes through each tab, so the one active before loses its mark. This has to precede
    // placeTabs, which reads the mark and the width of the bold text.
    for (auto& [wsId, tab] : m_tabs)
        tab->setActive(wsId == m_manager.activeWsId());
    placeTabs();
    m_highlight->pill().update();
}

void WorkspaceTabs::refreshTab(const QString& wsId) {
    WorkspaceTab* tab = this->tab(wsId);
    const store::WorkspaceRecord* ws = m_manager.getWs(wsId);
    // A signal can name a case that has no tab yet, or one the manager no longer holds.
    if (!tab || !ws)
        return;
    const QString before = tab->text();
    tab->setWorkspaceText(workspaceTabText(*ws));
    // The widths are shared out again only when the text really changed, as save states also come
    // through here.
    if (tab->text() != before)
        placeTabs();
    tab->setSaveState(ws->saveState);
    const std::vector<store::WorkspaceRecord*> workspaces = m_manager.workspaces();
    // The digit depends on the case's position and on the number of cases, which is why
    // refreshTabs calls this for each tab and not just for the new ones.
    const auto position = std::find(workspaces.begin(), workspaces.end(), ws) - workspaces.begin();
    tab->setShortcutDigit(workspaceShortcuts::digitFor(static_cast<int>(position),
                                                       static_cast<int>(workspaces.size())));
}

} // namespace ravelune::ui
