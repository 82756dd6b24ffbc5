#pragma once

#include "ManualClock.h"
#include "store/TimerScheduler.h"

#include <algorithm>
#include <vector>

namespace ravelune::testing {

// Timers that fire only when the test moves time on, together with a manual clock.
class ManualTimerScheduler final : public store::TimerScheduler {
public:
    explicit ManualTimerScheduler(ManualClock& clock) : m_clock(clock) {}

    TimerId start(int delayMs, std::function<void()> fire) override {
        const TimerId id = ++m_lastId;
        m_pending.push_back({id, m_clock.nowMs() + delayMs, std::move(fire)});
        return id;
    }

    void cancel(TimerId id) override {
        std::erase_if(m_pending, [id](const Pending& timer) { return timer.id == id; });
    }

    // Moves the clock by `ms`, firing every timer that falls due on the way, in order of due
    // time (then of creation), the clock set to each one's due time while it runs.
    void advance(qint64 ms) {
        const qint64 end = m_clock.nowMs() + ms;
        while (true) {
            const auto next = std::min_element(
                m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                    return a.due != b.due ? a.due < b.due : a.id < b.id;
                });
            if (next == m_pending.end() || next->due > end)
                break;
            Pending timer = std::move(*next);
            m_pending.erase(next);
            m_clock.setNowMs(std::max(m_clock.nowMs(), timer.due));
            timer.fire();
        }
        m_clock.setNowMs(end);
    }

    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    // Delay until the next timer is due; -1 when none is pending.
    qint64 nextDueIn() const {
        if (m_pending.empty())
            return -1;
        qint64 due = m_pending.front().due;
        for (const Pending& timer : m_pending)
            due = std::min(due, timer.due);
        return due - m_clock.nowMs();
    }

private:
    struct Pending {
        TimerId id;
        qint64 due;
        std::function<void()> fire;
    };

    ManualClock& m_clock;
    std::vector<Pending> m_pending;
    TimerId m_lastId = 0;
};

} // namespace ravelune::testing
