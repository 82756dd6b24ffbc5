#include "app/ContentArea.h"

#include "store/WorkspaceManager.h"

#include <QVBoxLayout>

namespace ravelune::app {

namespace {

// Stands where the case panel will be: the case it belongs to, nothing drawn.
QWidget* placeholderPanel(store::WorkspaceRecord& ws, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setProperty("wsId", ws.id);
    return panel;
}

} // namespace

ContentArea::ContentArea(store::WorkspaceManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager), m_factory(placeholderPanel) {
    setObjectName(QStringLiteral("contentArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&manager, &store::WorkspaceManager::activeWsChanged, this, &ContentArea::showActive);
    connect(&manager, &store::WorkspaceManager::workspacesChanged, this, &ContentArea::showActive);
}

void ContentArea::setPanelFactory(PanelFactory factory) {
    m_factory = factory ? std::move(factory) : PanelFactory(placeholderPanel);
    rebuild();
}

void ContentArea::showActive() {
    // Same case still active (another case was opened or closed elsewhere): keep its panel.
    if (m_panel && m_panelWsId == m_manager.activeWsId() && m_manager.activeWs())
        return;
    rebuild();
}

void ContentArea::rebuild() {
    if (m_panel) {
        layout()->removeWidget(m_panel);
        m_panel->hide();
        m_panel->deleteLater();
    }
    m_panel = nullptr;
    m_panelWsId.clear();
    store::WorkspaceRecord* ws = m_manager.activeWs();
    if (!ws)
        return;
    m_panel = m_factory(*ws, this);
    m_panel->setObjectName(QStringLiteral("casePanel"));
    m_panelWsId = ws->id;
    layout()->addWidget(m_panel);
}

} // namespace ravelune::app
