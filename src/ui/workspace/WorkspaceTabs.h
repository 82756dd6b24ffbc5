#pragma once

#include <QSet>
#include <QString>
#include <QWidget>
#include <map>

class QHBoxLayout;

namespace ravelune::store {
class WorkspaceManager;
struct WorkspaceRecord;
} // namespace ravelune::store

namespace ravelune::ui {

class Appearance;
class ConfirmStore;
class IconButton;
class PillHighlight;
class WorkspaceTab;

// The text a case goes by in its tab: its reference, or its label while it has none.
QString workspaceTabText(const store::WorkspaceRecord& ws);

// The row of open cases: one tab per case in the manager's order with the sliding highlight
// under the active one, then "+" (a new case) and, with more than one case, the clean-up
// button. A close cross sends `closeRequested`; the shell routes it to WsActionRequests.
class WorkspaceTabs final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceTabs)

public:
    // How long a tab just added counts as new.
    static constexpr int kNewMs = 450;

    WorkspaceTabs(const Appearance& appearance, store::WorkspaceManager& manager,
                  ConfirmStore& confirm, QWidget* parent = nullptr);

    WorkspaceTab* tab(const QString& wsId) const;
    bool isNew(const QString& wsId) const { return m_new.contains(wsId); }
    IconButton* addButton() const { return m_add; }
    PillHighlight* highlight() const { return m_highlight; }
    // The tabs in the cases' order, then "+" and the clean-up button: the Tab chain's order.
    QList<QWidget*> focusOrder() const;

    QSize sizeHint() const override;
    // Only the buttons: the tabs share whatever width the bar gives.
    QSize minimumSizeHint() const override;

    // The clean-up button's work: closes what is safe, then asks about the rest.
    void cleanUp();

Q_SIGNALS:
    void closeRequested(const QString& wsId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void closeUnsaved();
    void refreshTabs();
    void refreshActive();
    void refreshTab(const QString& wsId);
    WorkspaceTab* createTab(const QString& wsId);
    // Shares the bar's width among the tabs.
    void placeTabs();

    const Appearance& m_appearance;
    store::WorkspaceManager& m_manager;
    ConfirmStore& m_confirm;
    QHBoxLayout* m_layout;
    PillHighlight* m_highlight;
    IconButton* m_add;
    IconButton* m_clean;
    std::map<QString, WorkspaceTab*> m_tabs;
    QSet<QString> m_new;
    bool m_populated = false;
};

} // namespace ravelune::ui
