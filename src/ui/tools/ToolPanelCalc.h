#pragma once

#include "rules/CalcKeys.h"
#include "ui/tools/CalcDisplay.h"
#include "ui/tools/CalcHistoryWidgets.h"
#include "ui/tools/ToolPanel.h"

#include <QList>
#include <memory>

class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ravelune::store {
class CalcHistory;
class Clock;
class KeyValueStore;
} // namespace ravelune::store

namespace ravelune::ui {

// The four-function calculator. While it is active (its panel is the open one) it takes the
// window's key presses, except those meant for a text field, a text area or a list; Escape
// leaves the history view, or asks for the panel to be closed.
class ToolPanelCalc final : public ToolPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolPanelCalc)

public:
    static constexpr int kWidth = 196;
    static constexpr int kHistoryMaxHeight = 194;

    // The history is kept in `store`, its times read from `clock`.
    ToolPanelCalc(const Appearance& appearance, store::KeyValueStore& store,
                  const store::Clock& clock, QWidget* window);
    ~ToolPanelCalc() override;

    void setActive(bool active);
    bool isActive() const { return m_active; }

    // Applies one key of the keypad ("=" for its equals button).
    void press(const QString& key);
    const rules::calc::CalcState& state() const { return m_state; }
    QString displayText() const;

    void setHistoryShown(bool shown);
    bool isHistoryShown() const { return m_historyShown; }
    QPushButton* keyButton(const QString& key) const;
    QList<CalcHistoryEntry*> historyEntries() const;

    // The panel's controls in reading order, for the window's Tab chain.
    QList<QWidget*> focusOrder() const;

Q_SIGNALS:
    void closeRequested();
    // The controls of the history changed: the Tab chain needs ordering again.
    void focusOrderChanged();

protected:
    void opened() override;
    void closed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's keys (ToolPanelCalcKeys.cpp).
    bool takesKeysFrom(QObject* receiver) const;
    void buildKeypad(QWidget* page);
    void buildHistoryPage();
    void refreshDisplay();
    void refreshHistory();
    void recall(const QString& result);
    void refreshStyle();

    std::unique_ptr<store::CalcHistory> m_history;
    rules::calc::CalcState m_state;
    bool m_active = false;
    bool m_historyShown = false;
    CalcHistoryButton* m_historyButton;
    CalcDisplay* m_display;
    QWidget* m_keypad;
    QList<QPushButton*> m_keys;
    QWidget* m_historyPage;
    QWidget* m_empty;
    QScrollArea* m_scroll;
    QWidget* m_entries;
    QVBoxLayout* m_entriesLayout;
    QPushButton* m_clearHistory;
};

} // namespace ravelune::ui
