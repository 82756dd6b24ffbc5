/*
 * Reads the system's wall clock in milliseconds and formats such times as UTC text.
 */
#include "store/Clock.h"

#include <QDateTime>

namespace ravelune::store {

qint64 SystemClock::nowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

QString isoUtcMs(qint64 msSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace ravelune::store
