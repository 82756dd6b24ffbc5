/*
 * Shows one short message at a time over its parent and hides it after kShownMs. Each showText
 * replaces the text and restarts the delay through a single timer.
 */
#include "ui/settings/ParametresToast.h"

#include "store/TimerScheduler.h"
#include "ui/appearance/StyleProperty.h"

namespace ravelune::ui {

ParametresToast::ParametresToast(store::TimerScheduler& timers, QWidget* parent)
    : QLabel(parent), m_timers(timers) {
    setObjectName(QStringLiteral("parametresToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

ParametresToast::~ParametresToast() {
    m_timers.cancel(m_timer);
}

void ParametresToast::showText(const QString& text, bool error) {
    m_error = error;
    m_up = true;
    setText(text);
    setStyleProperty(this, "error", error);
    // Sized before place, which subtracts the toast's own width and height.
    adjustSize();
    place();
    show();
    raise();
    // Without this, an earlier message's delay would hide the new one too soon.
    m_timers.cancel(m_timer);
    m_timer = m_timers.start(kShownMs, [this] {
        m_timer = 0;
        m_up = false;
        hide();
    });
}

void ParametresToast::place() {
    constexpr int kMargin = 18;
    if (const QWidget* parent = parentWidget())
        move(parent->width() - width() - kMargin, parent->height() - height() - kMargin);
}

} // namespace ravelune::ui
