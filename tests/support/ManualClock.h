#pragma once

#include "store/Clock.h"

namespace ravelune::testing {

// A clock the test moves by hand.
class ManualClock final : public store::Clock {
public:
    explicit ManualClock(qint64 nowMs = 1'765'000'000'000) : m_now(nowMs) {}
    qint64 nowMs() const override { return m_now; }
    void setNowMs(qint64 nowMs) { m_now = nowMs; }
    void advance(qint64 ms) { m_now += ms; }

private:
    qint64 m_now;
};

} // namespace ravelune::testing
