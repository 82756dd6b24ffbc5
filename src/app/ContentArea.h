#pragma once

#include <QWidget>
#include <functional>
#include <map>

namespace ravelune::store {
class WorkspaceManager;
struct WorkspaceRecord;
} // namespace ravelune::store

namespace ravelune::app {

// Builds the panel of one case. The panel edits the record through the case's editors.
using PanelFactory = std::function<QWidget*(store::WorkspaceRecord& ws, QWidget* parent)>;

// The area under the tab bar: the panel of the active case, or nothing. Each open case keeps its
// own panel, built the first time the case becomes active and deleted when it is closed, so a
// switch of tabs only shows another panel and nothing of one case passes to another. The panels
// are placed by hand rather than by a stacked layout: its switch turns updates off and on again
// across every panel of every open case, which costs more than the switch itself.
class ContentArea final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentArea)

public:
    ContentArea(store::WorkspaceManager& manager, QWidget* parent = nullptr);
    ~ContentArea() override;

    // Replaces the factory (the default one gives an empty placeholder); every panel is built
    // again as its case becomes active.
    void setPanelFactory(PanelFactory factory);
    // The active case's panel; null when there is no case.
    QWidget* panel() const;
    // The case the shown panel belongs to; empty when none.
    QString panelWsId() const;
    // The panel of an open case, when it has been built.
    QWidget* panelOf(const QString& wsId) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showActive();
    void switchTo(QWidget* panel);
    void dropClosedWorkspaces();
    void dropPanel(QWidget* panel);

    store::WorkspaceManager& m_manager;
    PanelFactory m_factory;
    QWidget* m_shown = nullptr;
    std::map<QString, QWidget*> m_panels; // by case identifier; owned as children
};

} // namespace ravelune::app
