/*
 * Lays out three tool buttons and runs the panels they open over the window. A click goes through
 * toggle() to open() or close(), and m_open holds the one tool shown. While a panel is open, a
 * filter on the application watches mouse presses and closes it on a press outside. Panels are
 * built on demand by their getters and kept, and building one that has controls for the Tab chain
 * announces a new focus order.
 */
#include "ui/tools/ToolsBar.h"

#include "store/LocalStores.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CommitField.h"
#include "ui/tools/ToolButton.h"
#include "ui/tools/ToolPanelCalc.h"
#include "ui/tools/ToolPanelCrm.h"
#include "ui/tools/ToolPanelHamon.h"
#include "ui/tools/ToolPlacement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace ravelune::ui {

namespace {

constexpr int kSpacing = 3;
constexpr int kRuleHeight = 22;
constexpr int kRuleGapBefore = 7;
constexpr int kRuleGapAfter = 4;

// The thin vertical line between the tools and the cases' tabs.
class VerticalRule final : public QWidget {
public:
    VerticalRule(const Appearance& appearance, QWidget* parent)
        : QWidget(parent), m_appearance(appearance) {
        setObjectName(QStringLiteral("toolsRule"));
        setFixedSize(1, kRuleHeight);
        // The colour is read from the appearance at each paint, so a repaint is enough to follow a
        // change.
        connect(&appearance, &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), m_appearance.color(Token::Border));
    }

private:
    const Appearance& m_appearance;
};

} // namespace

ToolsBar::ToolsBar(const Appearance& appearance, store::LocalStores& stores, QWidget& window,
                   QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_stores(stores), m_window(window),
      m_crmButton(new ToolButton(appearance, ToolGlyph::Grid, QStringLiteral("CRM"),
                                 QStringLiteral("Tableau CRM bonus-malus"), this)),
      m_calcButton(new ToolButton(appearance, ToolGlyph::Calculator, QStringLiteral("Calc"),
                                  QStringLiteral("Calculatrice"), this)),
      m_hamonButton(new ToolButton(appearance, ToolGlyph::Calendar, QStringLiteral("Hamon"),
                                   QStringLiteral("Loi Hamon — date d'effet"), this)) {
    setObjectName(QStringLiteral("toolsBar"));
    m_crmButton->setObjectName(QStringLiteral("toolCrm"));
    m_calcButton->setObjectName(QStringLiteral("toolCalc"));
    m_hamonButton->setObjectName(QStringLiteral("toolHamon"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    for (ToolButton* button : {m_crmButton, m_calcButton, m_hamonButton})
        row->addWidget(button, 0, Qt::AlignVCenter);
    // The layout already puts its 3 px spacing between the last button and the rule, so only 7 - 3
    // = 4 px are added to reach 7.
    row->addSpacing(kRuleGapBefore - kSpacing);
    row->addWidget(new VerticalRule(appearance, this), 0, Qt::AlignVCenter);
    row->addSpacing(kRuleGapAfter);

    connect(m_crmButton, &QAbstractButton::clicked, this, [this] { toggle(Tool::Crm); });
    connect(m_calcButton, &QAbstractButton::clicked, this, [this] { toggle(Tool::Calc); });
    connect(m_hamonButton, &QAbstractButton::clicked, this, [this] { toggle(Tool::Hamon); });
}

ToolsBar::~ToolsBar() {
    // The bar may be destroyed after the application object, when qApp is null.
    if (qApp)
        qApp->removeEventFilter(this);
}

ToolButton* ToolsBar::button(Tool tool) const {
    switch (tool) {
    case Tool::Crm:
        return m_crmButton;
    case Tool::Calc:
        return m_calcButton;
    case Tool::Hamon:
        return m_hamonButton;
    case Tool::None:
        break;
    }
    return nullptr;
}

ToolPanel* ToolsBar::panel(Tool tool) {
    switch (tool) {
    case Tool::Crm:
        return crmPanel();
    case Tool::Calc:
        return calcPanel();
    case Tool::Hamon:
        return hamonPanel();
    case Tool::None:
        break;
    }
    return nullptr;
}

// Unlike panel(), builds nothing. For m_open it does not return null, because open() sets m_open
// only once the panel exists.
ToolPanel* ToolsBar::madePanel(Tool tool) const {
    switch (tool) {
    case Tool::Crm:
        return m_crm;
    case Tool::Calc:
        return m_calc;
    case Tool::Hamon:
        return m_hamon;
    case Tool::None:
        break;
    }
    return nullptr;
}

// The panels cost the start-up a noticeable time and none shows in the first frame: each is made
// when first wanted.
ToolPanelCrm* ToolsBar::crmPanel() {
    // Nothing of it is in the Tab chain.
    if (!m_crm)
        m_crm = new ToolPanelCrm(m_appearance, &m_window);
    return m_crm;
}

ToolPanelCalc* ToolsBar::calcPanel() {
    if (!m_calc) {
        m_calc = new ToolPanelCalc(m_appearance, m_stores.kv(), m_stores.clock(), &m_window);
        connect(m_calc, &ToolPanelCalc::closeRequested, this, &ToolsBar::close);
        connect(m_calc, &ToolPanelCalc::focusOrderChanged, this, &ToolsBar::focusOrderChanged);
        // Sent after m_calc is set, so that a listener calling focusOrder() at once already gets
        // the calculator's controls.
        Q_EMIT focusOrderChanged();
    }
    return m_calc;
}

ToolPanelHamon* ToolsBar::hamonPanel() {
    if (!m_hamon) {
        // The delay comes from the rule configuration, read once per run.
        m_stores.config().load();
        // The panel's constructor computes its first result from the configured delay, so the
        // configuration is loaded before.
        m_hamon = new ToolPanelHamon(m_appearance, m_stores.config(), &m_window);
        Q_EMIT focusOrderChanged();
    }
    return m_hamon;
}

void ToolsBar::toggle(Tool tool) {
    if (tool == m_open)
        close();
    else
        open(tool);
}

void ToolsBar::open(Tool tool) {
    if (tool == m_open)
        return;
    // Changing tools goes through a full close: from Crm to Calc, openToolChanged sends None, then
    // Calc. With Tool::None the method stops after this step, since there is no button or panel to
    // open.
    close();
    ToolButton* opener = button(tool);
    ToolPanel* opened = panel(tool);
    if (!opener || !opened)
        return;
    m_open = tool;
    opener->setActive(true);
    // Clicks are watched only while a panel is open.
    qApp->installEventFilter(this);
    // The panel is a child of m_window, so the button's rectangle is converted to that widget's
    // coordinates. mapTo() requires m_window to be an ancestor of the button.
    const QRect buttonRect(opener->mapTo(&m_window, QPoint(0, 0)), opener->size());
    opened->openAt(toolPanelPosition(buttonRect, opened->cardWidth(), m_window.width()));
    if (m_calc)
        m_calc->setActive(tool == Tool::Calc);
    Q_EMIT openToolChanged(tool);
}

void ToolsBar::close() {
    if (m_open == Tool::None)
        return;
    ToolButton* opener = button(m_open);
    ToolPanel* closing = madePanel(m_open);
    // Reset only after the button and panel were looked up from it, and before the steps that can
    // set off other code: a nested close() then returns at once.
    m_open = Tool::None;
    qApp->removeEventFilter(this);
    if (m_calc)
        m_calc->setActive(false);
    opener->setActive(false);
    // The focus inside the panel goes back to the button that opened it.
    QWidget* focused = QApplication::focusWidget();
    // Must be worked out before the panel closes, because Qt takes the focus away from a widget
    // being hidden. Focus held elsewhere, for instance in a field the user just clicked, is left
    // where it is.
    const bool focusInside = focused && closing->isAncestorOf(focused);
    closing->close();
    if (focusInside)
        opener->setFocus(Qt::OtherFocusReason);
    Q_EMIT openToolChanged(Tool::None);
}

QList<QWidget*> ToolsBar::focusOrder() const {
    QList<QWidget*> order{m_crmButton, m_calcButton};
    if (m_calc)
        order += m_calc->focusOrder();
    order << m_hamonButton;
    if (m_hamon)
        order << m_hamon->field();
    return order;
}

// Needs an open panel, as it uses madePanel(m_open) unchecked; eventFilter() tests that first.
// Presses in another top-level window, such as a dialog, do not count as outside.
bool ToolsBar::isOutside(QWidget* target, const QPoint& globalPosition) const {
    if (target->window() != m_window.window())
        return false;
    // The tool buttons are left to toggle(). If a press on the open tool's button closed the panel
    // here, the click ending that press would find m_open at None and open it again.
    for (ToolButton* button : {m_crmButton, m_calcButton, m_hamonButton}) {
        if (target == button || button->isAncestorOf(target))
            return false;
    }
    ToolPanel* opened = madePanel(m_open);
    if (target == opened || opened->isAncestorOf(target)) {
        // The room left around the card for its shadow is outside.
        const QPoint inWindow = m_window.mapFromGlobal(globalPosition);
        return !opened->cardGeometry().contains(inWindow);
    }
    return true;
}

bool ToolsBar::eventFilter(QObject* watched, QEvent* event) {
    // An application filter sees the events of all objects, including QWindow ones that are not
    // widgets, so the type is checked before the cast to QWidget.
    if (event->type() == QEvent::MouseButtonPress && m_open != Tool::None &&
        watched->isWidgetType()) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (isOutside(static_cast<QWidget*>(watched), press->globalPosition().toPoint()))
            close();
    }
    // The press is not consumed: it closes the panel and still reaches the widget under the
    // pointer.
    return QWidget::eventFilter(watched, event);
}

} // namespace ravelune::ui
