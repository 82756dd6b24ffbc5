#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

namespace ravelune::store {

// One-shot timers on the user-interface thread, injectable so that tests drive time by hand.
class TimerScheduler {
public:
    using TimerId = quint64;

    virtual ~TimerScheduler() = default;
    // Runs `fire` once after `delayMs`; yields an identifier (never 0) for cancel.
    virtual TimerId start(int delayMs, std::function<void()> fire) = 0;
    // Forgets a pending timer; an unknown or already fired identifier is ignored.
    virtual void cancel(TimerId id) = 0;
};

// The real timers, on the Qt event loop of the calling thread.
std::unique_ptr<TimerScheduler> makeQtTimerScheduler();

} // namespace ravelune::store
