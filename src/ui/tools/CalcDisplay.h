#pragma once

#include <QString>
#include <QWidget>

namespace ravelune::ui {

class Appearance;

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

} // namespace ravelune::ui
