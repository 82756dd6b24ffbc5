/*
 * Keeps pending one-shot timers in a map by identifier, and both firing and cancelling remove the
 * entry, which makes a late cancel harmless. Timers need a running event loop in the thread that
 * started them.
 */
#include "store/TimerScheduler.h"

#include <QTimer>
#include <map>

namespace ravelune::store {
namespace {

// One single-shot QTimer per pending timer, deleted once fired or cancelled.
class QtTimerScheduler final : public TimerScheduler {
public:
    ~QtTimerScheduler() override {
        // Deleting a timer drops its connection, so pending callbacks never run once the scheduler
        // is gone.
        for (auto& [id, timer] : m_timers)
            delete timer;
    }

    TimerId start(int delayMs, std::function<void()> fire) override {
        const TimerId id = ++m_lastId;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, fire = std::move(fire)] {
            // Forgotten before running: the callback may start or cancel timers.
            const auto it = m_timers.find(id);
            if (it == m_timers.end())
                return;
            // Deletion is deferred because this lambda, and the callback it holds, belong to the
            // timer's own connection and are still running.
            it->second->deleteLater();
            m_timers.erase(it);
            fire();
        });
        m_timers.emplace(id, timer);
        timer->start(delayMs);
        return id;
    }

    void cancel(TimerId id) override {
        const auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        it->second->stop();
        it->second->deleteLater();
        m_timers.erase(it);
    }

private:
    std::map<TimerId, QTimer*> m_timers;
    TimerId m_lastId = 0;
};

} // namespace

std::unique_ptr<TimerScheduler> makeQtTimerScheduler() {
    return std::make_unique<QtTimerScheduler>();
}

} // namespace ravelune::store
