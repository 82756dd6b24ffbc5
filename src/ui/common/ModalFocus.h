#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace ravelune::ui {

class ModalLayer;

// The focus of one window while dialog layers are open over it. The layers are ordinary child
// widgets, so Qt itself would let the focus wander behind them (a control hidden or deleted
// inside a dialog passes the focus to the next one of the window's chain, a text field of the
// case among them): while a layer is open the focus stays in the topmost one, and when a layer
// closes the focus goes back to the control that had it when the layer opened.
class ModalFocus final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalFocus)

public:
    // The focus of `window`'s top-level window, made at first use.
    static ModalFocus& of(QWidget& window);
    // The same when made already, else null.
    static ModalFocus* find(const QWidget& window);
    // Whether a layer is open over the top-level window of `widget`.
    static bool anyOpen(const QWidget& widget);
    ~ModalFocus() override;

    // Where the focus goes when the last layer closes and the control that had the focus before
    // it opened is gone or hidden (the panel of a case closed meanwhile).
    void setFocusBehind(std::function<void()> focus) { m_focusBehind = std::move(focus); }

    void opened(ModalLayer& layer);
    void closing(ModalLayer& layer);
    ModalLayer* top() const;

private:
    explicit ModalFocus(QWidget& window);

    struct Open {
        QPointer<ModalLayer> layer;
        QPointer<QWidget> before; // the focus when the layer opened
        QPointer<QWidget> last;   // the last control focused inside it
    };

    void follow(QWidget* now);
    void focusInto(const Open& open);
    void dropClosed();

    QWidget& m_window;
    std::vector<Open> m_open;
    std::function<void()> m_focusBehind;
    bool m_moving = false;
};

} // namespace ravelune::ui
