#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace ravelune::store {
class WorkspaceManager;
struct WorkspaceRecord;
} // namespace ravelune::store

namespace ravelune::app {

// Builds the panel of one case. The panel edits the record in place and tells the manager.
using PanelFactory = std::function<QWidget*(store::WorkspaceRecord& ws, QWidget* parent)>;

// The area under the tab bar: the panel of the active case, or nothing. A new panel is built
// each time another case becomes active, so no transient state of a panel passes from one case
// to another.
class ContentArea final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentArea)

public:
    ContentArea(store::WorkspaceManager& manager, QWidget* parent = nullptr);

    // Replaces the factory (the default one gives an empty placeholder) and rebuilds.
    void setPanelFactory(PanelFactory factory);
    QWidget* panel() const { return m_panel; }
    // The case the current panel was built for; empty when none.
    QString panelWsId() const { return m_panelWsId; }

private:
    void rebuild();
    void showActive();

    store::WorkspaceManager& m_manager;
    PanelFactory m_factory;
    QPointer<QWidget> m_panel;
    QString m_panelWsId;
};

} // namespace ravelune::app
