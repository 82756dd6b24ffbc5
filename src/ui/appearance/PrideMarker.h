#pragma once

#include <QColor>
#include <QObject>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace ravelune::ui {

// The multicoloured accent mode: every button gets, once, one of the six colours as its own
// accent, including buttons created later (dialogs opened afterwards).
class PrideMarker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrideMarker)

public:
    // Dynamic property carrying the index of the button's colour; style sheets select on it.
    static constexpr char kProperty[] = "prideAccent";

    // `pick` draws an index from 0 to 5; uniform at random unless a test gives its own.
    explicit PrideMarker(QObject* parent = nullptr, std::function<int()> pick = {});
    ~PrideMarker() override;

    void start();
    void stop();
    bool isActive() const { return m_active; }

    // The colour a marked widget carries, or none.
    static std::optional<QColor> colourOf(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mark(QAbstractButton* button, bool repolish);

    std::function<int()> m_pick;
    bool m_active = false;
};

} // namespace ravelune::ui
