#pragma once

#include <QList>
#include <QWidget>

namespace ravelune::store {
class LocalStores;
}

namespace ravelune::ui {

class Appearance;
class ToolButton;
class ToolPanel;
class ToolPanelCalc;
class ToolPanelCrm;
class ToolPanelHamon;

// The quick tools at the start of the tab bar: "CRM", "Calc" and "Hamon", then a vertical rule
// before the cases' tabs. Each button opens its tool as a floating panel under it, at most one
// at a time; the same button, a click anywhere else in the window, or Escape for the calculator
// closes it. The panels are made once and only hidden when closed, so that what they show is
// still there at the next opening.
class ToolsBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolsBar)

public:
    enum class Tool { None, Crm, Calc, Hamon };

    // The panels float on `window`, the widget that fills the whole window.
    ToolsBar(const Appearance& appearance, store::LocalStores& stores, QWidget& window,
             QWidget* parent = nullptr);
    ~ToolsBar() override;

    Tool openTool() const { return m_open; }
    void open(Tool tool);
    void close();
    // What a click on the tool's button does: closes it when open, else opens it.
    void toggle(Tool tool);

    ToolButton* button(Tool tool) const;
    ToolPanel* panel(Tool tool) const;
    ToolPanelCrm* crmPanel() const { return m_crm; }
    ToolPanelCalc* calcPanel() const { return m_calc; }
    ToolPanelHamon* hamonPanel() const { return m_hamon; }

    // The buttons, each followed by its panel's controls, for the window's Tab chain (the
    // controls of a hidden panel are passed over).
    QList<QWidget*> focusOrder() const;

Q_SIGNALS:
    void openToolChanged(ToolsBar::Tool tool);
    void focusOrderChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOutside(QWidget* target, const QPoint& globalPosition) const;

    store::LocalStores& m_stores;
    QWidget& m_window;
    ToolButton* m_crmButton;
    ToolButton* m_calcButton;
    ToolButton* m_hamonButton;
    ToolPanelCrm* m_crm;
    ToolPanelCalc* m_calc;
    ToolPanelHamon* m_hamon;
    Tool m_open = Tool::None;
    bool m_shown = false;
};

} // namespace ravelune::ui
