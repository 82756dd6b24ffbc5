#pragma once

#include "rules/CalcKeys.h"
#include "ui/tools/ToolPanel.h"

#include <QAbstractButton>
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

// The one-line display of the calculator: right-aligned, large and bold, cut with an ellipsis
// when too long.
class CalcDisplay final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalcDisplay)

public:
    static constexpr int kMinHeight = 42;

    CalcDisplay(const Appearance& appearance, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
    QString m_text;
};

// The 24-px square button of the calculator's head that shows the history and back.
class CalcHistoryButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalcHistoryButton)

public:
    static constexpr int kSide = 24;

    CalcHistoryButton(const Appearance& appearance, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
};

// A calculation of the history: its expression followed by " =", its result under it. A click
// takes the result back to the display.
class CalcHistoryEntry final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalcHistoryEntry)

public:
    CalcHistoryEntry(const Appearance& appearance, const QString& expression, const QString& result,
                     QWidget* parent = nullptr);
    QString expression() const { return m_expression; }
    QString result() const { return m_result; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
    QString m_expression;
    QString m_result;
};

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
    bool takesKeysFrom(QObject* receiver) const;
    void buildKeypad(QWidget* page);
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
