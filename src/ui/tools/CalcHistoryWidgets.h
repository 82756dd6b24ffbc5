#pragma once

#include <QAbstractButton>
#include <QString>

namespace ravelune::ui {

class Appearance;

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

} // namespace ravelune::ui
