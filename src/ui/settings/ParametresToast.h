#pragma once

#include <QLabel>

namespace ravelune::store {
class TimerScheduler;
}

namespace ravelune::ui {

// The short message in the lower right corner of the settings: shown for a while, the delay
// started again by a newer text; red for an error. It keeps its state while the settings are
// closed.
class ParametresToast final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ParametresToast)

public:
    static constexpr int kShownMs = 2400;

    ParametresToast(store::TimerScheduler& timers, QWidget* parent);
    ~ParametresToast() override;

    void showText(const QString& text, bool error = false);
    bool isError() const { return m_error; }
    // Whether the message is up (the settings may be closed meanwhile).
    bool isUp() const { return m_up; }
    // Into the lower right corner of its parent.
    void place();

private:
    store::TimerScheduler& m_timers;
    quint64 m_timer = 0;
    bool m_error = false;
    bool m_up = false;
};

} // namespace ravelune::ui
