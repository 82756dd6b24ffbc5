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
    : QWidget(parent), m_stores(stores), m_window(window),
      m_crmButton(new ToolButton(appearance, ToolGlyph::Grid, QStringLiteral("CRM"),
                                 QStringLiteral("Tableau CRM bonus-malus"), this)),
      m_calcButton(new ToolButton(appearance, ToolGlyph::Calculator, QStringLiteral("Calc"),
                                  QStringLiteral("Calculatrice"), this)),
      m_hamonButton(new ToolButton(appearance, ToolGlyph::Calendar, QStringLiteral("Hamon"),
                                   QStringLiteral("Loi Hamon — date d'effet"), this)),
      m_crm(new ToolPanelCrm(appearance, &window)),
      m_calc(new ToolPanelCalc(appearance, stores.kv(), stores.clock(), &window)),
      m_hamon(new ToolPanelHamon(appearance, stores.config(), &window)) {
    setObjectName(QStringLiteral("toolsBar"));
    m_crmButton->setObjectName(QStringLiteral("toolCrm"));
    m_calcButton->setObjectName(QStringLiteral("toolCalc"));
    m_hamonButton->setObjectName(QStringLiteral("toolHamon"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    for (ToolButton* button : {m_crmButton, m_calcButton, m_hamonButton})
        row->addWidget(button, 0, Qt::AlignVCenter);
    row->addSpacing(kRuleGapBefore - kSpacing);
    row->addWidget(new VerticalRule(appearance, this), 0, Qt::AlignVCenter);
    row->addSpacing(kRuleGapAfter);

    connect(m_crmButton, &QAbstractButton::clicked, this, [this] { toggle(Tool::Crm); });
    connect(m_calcButton, &QAbstractButton::clicked, this, [this] { toggle(Tool::Calc); });
    connect(m_hamonButton, &QAbstractButton::clicked, this, [this] { toggle(Tool::Hamon); });
    connect(m_calc, &ToolPanelCalc::closeRequested, this, &ToolsBar::close);
    connect(m_calc, &ToolPanelCalc::focusOrderChanged, this, &ToolsBar::focusOrderChanged);
}

ToolsBar::~ToolsBar() {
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

ToolPanel* ToolsBar::panel(Tool tool) const {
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

void ToolsBar::toggle(Tool tool) {
    if (tool == m_open)
        close();
    else
        open(tool);
}

void ToolsBar::open(Tool tool) {
    if (tool == m_open)
        return;
    close();
    ToolButton* opener = button(tool);
    ToolPanel* opened = panel(tool);
    if (!opener || !opened)
        return;
    m_open = tool;
    opener->setActive(true);
    // Clicks are watched only while a panel is open.
    qApp->installEventFilter(this);
    const QRect buttonRect(opener->mapTo(&m_window, QPoint(0, 0)), opener->size());
    opened->openAt(toolPanelPosition(buttonRect, opened->cardWidth(), m_window.width()));
    m_calc->setActive(tool == Tool::Calc);
    Q_EMIT openToolChanged(tool);
}

void ToolsBar::close() {
    if (m_open == Tool::None)
        return;
    ToolButton* opener = button(m_open);
    ToolPanel* closing = panel(m_open);
    m_open = Tool::None;
    qApp->removeEventFilter(this);
    m_calc->setActive(false);
    opener->setActive(false);
    // The focus inside the panel goes back to the button that opened it.
    QWidget* focused = QApplication::focusWidget();
    const bool focusInside = focused && closing->isAncestorOf(focused);
    closing->close();
    if (focusInside)
        opener->setFocus(Qt::OtherFocusReason);
    Q_EMIT openToolChanged(Tool::None);
}

QList<QWidget*> ToolsBar::focusOrder() const {
    QList<QWidget*> order{m_crmButton, m_calcButton};
    order += m_calc->focusOrder();
    order << m_hamonButton << m_hamon->field();
    return order;
}

void ToolsBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The Hamon delay comes from the rule configuration, read once per run.
    if (!std::exchange(m_shown, true))
        m_stores.config().load();
}

bool ToolsBar::isOutside(QWidget* target, const QPoint& globalPosition) const {
    if (target->window() != m_window.window())
        return false;
    for (ToolButton* button : {m_crmButton, m_calcButton, m_hamonButton}) {
        if (target == button || button->isAncestorOf(target))
            return false;
    }
    ToolPanel* opened = panel(m_open);
    if (target == opened || opened->isAncestorOf(target)) {
        // The room left around the card for its shadow is outside.
        const QPoint inWindow = m_window.mapFromGlobal(globalPosition);
        return !opened->cardGeometry().contains(inWindow);
    }
    return true;
}

bool ToolsBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && m_open != Tool::None &&
        watched->isWidgetType()) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (isOutside(static_cast<QWidget*>(watched), press->globalPosition().toPoint()))
            close();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ravelune::ui
