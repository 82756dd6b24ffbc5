#include "app/ContentArea.h"

#include "app/WorkspaceFocus.h"
#include "session/WorkspaceManager.h"
#include "ui/common/ModalFocus.h"

#include <QEvent>
#include <QResizeEvent>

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
    : QWidget(parent), m_manager(manager), m_factory(placeholderPanel) {
    setObjectName(QStringLiteral("contentArea"));
    connect(&manager, &store::WorkspaceManager::activeWsChanged, this, &ContentArea::showActive);
    connect(&manager, &store::WorkspaceManager::workspacesChanged, this, &ContentArea::showActive);
}

ContentArea::~ContentArea() = default;

// An empty factory brings the placeholder back. Panels from the old factory are all dropped; only
// the active case is rebuilt now, the others when next shown.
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

// Searches by m_shown rather than the manager's active id, so it names the case actually on view.
QString ContentArea::panelWsId() const {
    for (const auto& [wsId, panel] : m_panels) {
        if (panel == m_shown)
            return wsId;
    }
    return {};
}

QWidget* ContentArea::panelOf(const QString& wsId) const {
    const auto found = m_panels.find(wsId);
    return found == m_panels.end() ? nullptr : found->second;
}

void ContentArea::showActive() {
    dropClosedWorkspaces();
    store::WorkspaceRecord* ws = m_manager.activeWs();
    if (!ws)
        return;
    QWidget*& panel = m_panels[ws->id];
    if (!panel) {
        panel = m_factory(*ws, this);
        panel->hide();
    }
    switchTo(panel);
}

void ContentArea::switchTo(QWidget* panel) {
    if (panel == m_shown)
        return;
    QWidget* previous = m_shown;
    m_shown = panel;
    panel->setGeometry(rect());
    panel->show();
    panel->raise();
    // The case just chosen takes the keys (from a tab, a shortcut, the finder), never a hidden
    // control; a dialog open over the window keeps them, and a window where nothing has the
    // focus yet (at start) is left so.
    if (window()->focusWidget() && !ui::ModalFocus::anyOpen(*this))
        focusWorkspace(*panel);
    if (previous)
        previous->hide();
    updateGeometry();
}

QSize ContentArea::sizeHint() const {
    return m_shown ? m_shown->sizeHint() : QWidget::sizeHint();
}

QSize ContentArea::minimumSizeHint() const {
    return m_shown ? m_shown->minimumSizeHint() : QWidget::minimumSizeHint();
}

bool ContentArea::event(QEvent* event) {
    // A panel whose size hints changed asks its parent to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

// Hidden panels keep their old size until switchTo fits them to the area.
void ContentArea::resizeEvent(QResizeEvent* event) {
    if (m_shown)
        m_shown->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void ContentArea::dropClosedWorkspaces() {
    for (auto it = m_panels.begin(); it != m_panels.end();) {
        if (m_manager.getWs(it->first)) {
            ++it;
            continue;
        }
        dropPanel(it->second);
        it = m_panels.erase(it);
    }
}

// The caller erases the map entry. Clearing m_shown means the next switchTo has no previous panel
// to handle.
void ContentArea::dropPanel(QWidget* panel) {
    if (panel == m_shown)
        m_shown = nullptr;
    panel->hide();
    // Later: the close may have come from a button inside this very panel.
    panel->deleteLater();
}

} // namespace ravelune::app
