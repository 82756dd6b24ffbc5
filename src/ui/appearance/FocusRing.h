#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ravelune::ui {

class Appearance;

// Whether a focus reason is the keyboard's own: Tab, Backtab or a shortcut.
bool isKeyboardFocusReason(Qt::FocusReason reason);
// Whether a focus given for `reason` should be shown: the keyboard's reasons always; a focus
// given by code (a menu that opens, a dialog) only when the last thing the user did was press a
// key; a click never.
bool showsFocus(Qt::FocusReason reason, bool keyboardLast);

// The one focus ring of the interface: a 2-px ring in the accent colour inside the edges of the
// control the keyboard brought the focus to, so that Tab is followed by eye while a clicked
// button is not left marked. Text fields show their own focus (their border) and are left out;
// so is a widget carrying `kOwnRing`, which draws its own.
class FocusRing final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FocusRing)

public:
    static constexpr char kOwnRing[] = "ownFocusRing";
    static constexpr int kWidth = 2;

    // Watches the whole application from now on.
    explicit FocusRing(const Appearance& appearance, QObject* parent = nullptr);
    ~FocusRing() override;

    // The control the ring is drawn around; null when none.
    QWidget* target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Overlay;

    void follow(QWidget* widget, Qt::FocusReason reason);
    void drop();

    const Appearance& m_appearance;
    QPointer<QWidget> m_target;
    QPointer<Overlay> m_overlay;
    bool m_keyboardLast = false;
};

} // namespace ravelune::ui
