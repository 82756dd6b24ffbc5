#include "app/ShellKeyboard.h"

#include "app/AppHeader.h"
#include "app/ContentArea.h"
#include "app/WorkspaceFocus.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/IconButton.h"
#include "ui/common/WorkspaceShortcuts.h"
#include "ui/tools/ToolsBar.h"
#include "ui/workspace/TabFocusables.h"
#include "ui/workspace/WorkspaceTabs.h"
#include "ui/workspace/WsActionRequests.h"

#include <QLineEdit>
#include <QSet>
#include <QShortcut>

namespace ravelune::app {

namespace keys = ui::workspaceShortcuts;

namespace {

constexpr char kReferenceField[] = "champReference";

} // namespace

ShellKeyboard::ShellKeyboard(QWidget& window, AppHeader& header, ui::ToolsBar& tools,
                             ui::WorkspaceTabs& tabs, ContentArea& content,
                             store::WorkspaceManager& manager, ui::WsActionRequests& requests)
    : QObject(&window), m_window(window), m_header(header), m_tools(tools), m_tabs(tabs),
      m_content(content), m_manager(manager), m_requests(requests) {
    const auto bind = [this](QKeySequence keys, auto action) {
        auto* shortcut = new QShortcut(keys, &m_window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // "+" itself, so that a new case opens the way a click opens it (an eviction at MAX_WS).
    bind(keys::kNewWorkspace, [this] {
        m_tabs.addButton()->click();
        focusActiveWorkspace();
    });
    // The usual close flow: a case with unsaved changes still asks first.
    bind(keys::kCloseWorkspace, [this] { m_requests.requestClose(m_manager.activeWsId()); });
    bind(keys::kNextWorkspace, [this] { stepWorkspace(1); });
    bind(keys::kPreviousWorkspace, [this] { stepWorkspace(-1); });
    for (int digit = 1; digit <= 9; ++digit)
        bind(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + digit)),
             [this, digit] { goToDigit(digit); });
    bind(keys::kReference, [this] { focusReference(); });
    bind(keys::kReferenceAlt, [this] { focusReference(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_K), [this] { m_header.startSearch(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m_header.startSearch(); });

    m_tabs.addButton()->setToolTip(
        keys::withShortcut(m_tabs.addButton()->toolTip(), keys::kNewWorkspace));

    connect(&manager, &store::WorkspaceManager::workspacesChanged, this, &ShellKeyboard::orderTabs);
    connect(&manager, &store::WorkspaceManager::activeWsChanged, this, &ShellKeyboard::orderTabs);
    connect(&tools, &ui::ToolsBar::focusOrderChanged, this, &ShellKeyboard::orderTabs);
    orderTabs();
}

void ShellKeyboard::stepWorkspace(int step) {
    const std::vector<store::WorkspaceRecord*> workspaces = m_manager.workspaces();
    const int count = static_cast<int>(workspaces.size());
    if (count == 0)
        return;
    int position = 0;
    for (int i = 0; i < count; ++i) {
        if (workspaces[static_cast<std::size_t>(i)]->id == m_manager.activeWsId())
            position = i;
    }
    // Round the row: after the last case comes the first.
    const int next = ((position + step) % count + count) % count;
    m_manager.activate(workspaces[static_cast<std::size_t>(next)]->id);
    focusActiveWorkspace();
}

void ShellKeyboard::goToDigit(int digit) {
    const std::vector<store::WorkspaceRecord*> workspaces = m_manager.workspaces();
    if (const std::optional<int> position =
            keys::positionFor(digit, static_cast<int>(workspaces.size()))) {
        m_manager.activate(workspaces[static_cast<std::size_t>(*position)]->id);
        focusActiveWorkspace();
    }
}

void ShellKeyboard::focusActiveWorkspace() {
    // The case already active keeps nothing of the shortcut either: the keys go to it.
    if (QWidget* panel = m_content.panel())
        focusWorkspace(*panel);
}

void ShellKeyboard::focusReference() {
    QWidget* panel = m_content.panel();
    auto* field = panel ? panel->findChild<QLineEdit*>(QLatin1String(kReferenceField)) : nullptr;
    if (!field || !field->isVisible())
        return;
    field->setFocus(Qt::ShortcutFocusReason);
    // Ready to be typed over, as an address bar is.
    field->selectAll();
}

QList<QWidget*> ShellKeyboard::panelFocusables(QWidget* after) const {
    QList<QWidget*> focusables;
    QWidget* panel = m_content.panel();
    if (!panel)
        return focusables;
    // The panel orders its own controls; they are taken in the order it gave them. The chain runs
    // through every open case's panel: membership is a set lookup, and the walk starts where the
    // last ordering put the panel's controls (right after the shell's own) and stops at the last
    // of them.
    const QList<QWidget*> members = ui::tabFocusables(*panel);
    const QSet<QWidget*> wanted(members.begin(), members.end());
    QWidget* start = after ? after : panel;
    for (QWidget* widget = start->nextInFocusChain();
         widget && widget != start && focusables.size() < wanted.size();
         widget = widget->nextInFocusChain()) {
        if (wanted.contains(widget))
            focusables << widget;
    }
    return focusables;
}

void ShellKeyboard::orderTabs() {
    QList<QWidget*> order = m_header.focusOrder() + m_tools.focusOrder() + m_tabs.focusOrder();
    order += panelFocusables(order.isEmpty() ? nullptr : order.last());
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace ravelune::app
