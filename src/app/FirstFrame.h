#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace ravelune::app {

// Tells once when a window has painted its next frame: the first paint of any widget of the
// window, reported after that frame is done. Armed again for each frame wanted.
class FirstFrame final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FirstFrame)

public:
    explicit FirstFrame(QWidget& window, QObject* parent = nullptr);
    ~FirstFrame() override;

    // `painted` runs once, after the window's next painted frame (a new call replaces it).
    void arm(std::function<void()> painted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void disarm();

    QPointer<QWidget> m_window;
    std::function<void()> m_painted;
    bool m_armed = false;
};

} // namespace ravelune::app
