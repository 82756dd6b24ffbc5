#pragma once

#include <QCheckBox>

namespace ravelune::ui {

class Appearance;

// The tick of a value in the review of a statement, drawn in the tokens' colours in both modes:
// an accent square with a check mark when ticked, a bordered one when not, faint when the value
// is not offered.
class ReleveTick final : public QCheckBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReleveTick)

public:
    static constexpr int kBox = 16;
    static constexpr int kHeight = 26;
    static constexpr int kGap = 8;

    ReleveTick(const Appearance& appearance, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    const Appearance& m_appearance;
};

} // namespace ravelune::ui
