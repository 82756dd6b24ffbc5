#include "app/ContentArea.h"

#include "store/WorkspaceManager.h"

#include <QStackedLayout>

namespace ravelune::app {

namespace {

// Stands where the case panel will be: the case it belongs to, nothing drawn.
QWidget* placeholderPanel(store::WorkspaceRecord& ws, QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("casePanel"));
    panel->setProperty("wsId", ws.id);
    return panel;
}

} // namespace

ContentArea::ContentArea(store::WorkspaceManager& manager, QWidget* parent)
    : QWidget(parent), m_manager(manager), m_factory(placeholderPanel),
      m_stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("contentArea"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(&manager, &store::WorkspaceManager::activeWsChanged, this, &ContentArea::showActive);
    connect(&manager, &store::WorkspaceManager::workspacesChanged, this, &ContentArea::showActive);
}

ContentArea::~ContentArea() = default;

void ContentArea::setPanelFactory(PanelFactory factory) {
    m_factory = factory ? std::move(factory) : PanelFactory(placeholderPanel);
    while (!m_panels.empty()) {
        dropPanel(m_panels.begin()->second);
        m_panels.erase(m_panels.begin());
    }
    showActive();
}

QWidget* ContentArea::panel() const {
    return panelOf(m_manager.activeWsId());
}

QString ContentArea::panelWsId() const {
    const QWidget* shown = m_stack->currentWidget();
    for (const auto& [wsId, panel] : m_panels) {
        if (panel == shown)
            return wsId;
    }
    return {};
}

QWidget* ContentArea::panelOf(const QString& wsId) const {
    const auto found = m_panels.find(wsId);
    return found == m_panels.end() ? nullptr : found->second;
}

void ContentArea::showActive() {
    dropClosedCases();
    store::WorkspaceRecord* ws = m_manager.activeWs();
    if (!ws)
        return;
    QWidget*& panel = m_panels[ws->id];
    if (!panel) {
        panel = m_factory(*ws, this);
        m_stack->addWidget(panel);
    }
    m_stack->setCurrentWidget(panel);
}

void ContentArea::dropClosedCases() {
    for (auto it = m_panels.begin(); it != m_panels.end();) {
        if (m_manager.getWs(it->first)) {
            ++it;
            continue;
        }
        dropPanel(it->second);
        it = m_panels.erase(it);
    }
}

void ContentArea::dropPanel(QWidget* panel) {
    m_stack->removeWidget(panel);
    panel->hide();
    // Later: the close may have come from a button inside this very panel.
    panel->deleteLater();
}

} // namespace ravelune::app
