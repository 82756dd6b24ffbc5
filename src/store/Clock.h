#pragma once

#include <QString>
#include <QtGlobal>

namespace ravelune::store {

// Wall-clock time, injectable so that tests control it.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1 January 1970 UTC.
    virtual qint64 nowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
};

// ISO-8601 in UTC with milliseconds and "Z", as every stored time is written.
QString isoUtcMs(qint64 msSinceEpoch);

} // namespace ravelune::store
