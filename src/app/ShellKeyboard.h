#pragma once

#include <QList>
#include <QObject>

class QWidget;

namespace ravelune::store {
class WorkspaceManager;
}

namespace ravelune::ui {
class ToolsBar;
class WorkspaceTabs;
class WsActionRequests;
} // namespace ravelune::ui

namespace ravelune::app {

class AppHeader;
class ContentArea;

// The keyboard of the shell: the shortcuts a desktop user expects (Ctrl+T new case, Ctrl+W
// close through the usual close flow, Ctrl+Tab / Ctrl+Shift+Tab next and previous case,
// Ctrl+1 … 9 a case, F6 or Ctrl+L the reference field) and a Tab order that follows the
// reading order: header, quick tools, tabs, "+", clean-up, then the case panel.
class ShellKeyboard final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellKeyboard)

public:
    ShellKeyboard(QWidget& window, AppHeader& header, ui::ToolsBar& tools, ui::WorkspaceTabs& tabs,
                  ContentArea& content, store::WorkspaceManager& manager,
                  ui::WsActionRequests& requests);

    // Puts the Tab chain in reading order again (after tabs or panels changed).
    void orderTabs();

private:
    void stepWorkspace(int step);
    void goToDigit(int digit);
    void focusReference();
    void focusActiveWorkspace();
    QList<QWidget*> panelFocusables(QWidget* after) const;

    QWidget& m_window;
    AppHeader& m_header;
    ui::ToolsBar& m_tools;
    ui::WorkspaceTabs& m_tabs;
    ContentArea& m_content;
    store::WorkspaceManager& m_manager;
    ui::WsActionRequests& m_requests;
};

} // namespace ravelune::app
