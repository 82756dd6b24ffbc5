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
// closes it. A panel is made the first time it opens (or is asked for), then only hidden when
// closed, so that what it shows is still there at the next opening.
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
    // The tool's panel, made now when it was not yet.
    ToolPanel* panel(Tool tool);
    ToolPanelCrm* crmPanel();
    ToolPanelCalc* calcPanel();
    ToolPanelHamon* hamonPanel();

    // The buttons, each followed by the controls of its panel once made, for the window's Tab
    // chain (the controls of a hidden panel are passed over). Changes when a panel is made.
    QList<QWidget*> focusOrder() const;

Q_SIGNALS:
    void openToolChanged(ToolsBar::Tool tool);
    void focusOrderChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The panel already made, none otherwise.
    ToolPanel* madePanel(Tool tool) const;
    bool isOutside(QWidget* target, const QPoint& globalPosition) const;

    const Appearance& m_appearance;
    store::LocalStores& m_stores;
    QWidget& m_window;
    ToolButton* m_crmButton;
    ToolButton* m_calcButton;
    ToolButton* m_hamonButton;
    ToolPanelCrm* m_crm = nullptr;
    ToolPanelCalc* m_calc = nullptr;
    ToolPanelHamon* m_hamon = nullptr;
    Tool m_open = Tool::None;
};

} // namespace ravelune::ui
