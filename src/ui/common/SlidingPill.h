#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace ravelune::ui {

// Where a highlight goes under the active child of a bar of tabs.
struct PillStyle {
    bool visible = false;
    QRect geometry; // left and top offsets in the bar, width and height of the active child
    friend bool operator==(const PillStyle&, const PillStyle&) = default;
};

// The underline variant: the same left offset and width only.
struct UnderlineStyle {
    bool visible = false;
    int left = 0;
    int width = 0;
    friend bool operator==(const UnderlineStyle&, const UnderlineStyle&) = default;
};

// Measures the child of a bar marked active (the property `kActiveProperty` set to true) and
// measures again whenever it could have moved: the mark changes, a child is added, removed,
// moved or resized, the bar is resized. Any bar of tabs can use it.
class SlidingPill final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SlidingPill)

public:
    static constexpr char kActiveProperty[] = "active";

    explicit SlidingPill(QWidget* bar);

    PillStyle pillStyle() const;
    UnderlineStyle underlineStyle() const;
    // Measures again after the next screen update (once the layout has settled).
    void update();
    // Stops watching a child whose moves do not matter (the highlight itself).
    void ignore(QObject* child) { child->removeEventFilter(this); }

Q_SIGNALS:
    void measured(const PillStyle& style);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* child);
    void measureNow();

    QPointer<QWidget> m_bar;
    PillStyle m_last;
    bool m_pending = false;
};

} // namespace ravelune::ui
