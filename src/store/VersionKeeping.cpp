/*
 * Marks recent versions and those from another window at once, lets the others compete for a day
 * or month bucket, then marks each bucket's winner. One pass is enough, and the versions may come
 * in any order.
 */
#include "store/VersionKeeping.h"

#include <QDateTime>
#include <algorithm>
#include <map>

namespace ravelune::store::versionKeeping {
namespace {

// Day buckets and month buckets never share a number.
constexpr qint64 kMonthBuckets = qint64(1) << 40;

QDate utcDate(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).date();
}

} // namespace

std::vector<bool> versionsToKeep(const std::vector<KeptVersionTime>& versions, qint64 nowMs) {
    std::vector<bool> keep(versions.size(), false);
    // Bucket -> the newest version in it so far.
    std::map<qint64, std::size_t> newest;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const KeptVersionTime& version = versions[i];
        // A replacement time in the future counts as age 0, so the version is kept.
        const qint64 age = std::max<qint64>(0, nowMs - version.replacedAtMs);
        if (age <= kAllWithinMs || (version.fromOtherWindow && age <= kMonthlyWithinMs)) {
            keep[i] = true;
            continue;
        }
        // A version from another window that gets this far is past the monthly limit.
        if (age > kMonthlyWithinMs || version.fromOtherWindow)
            continue;
        const QDate date = utcDate(version.replacedAtMs);
        // Months are numbered without a gap: December 2025 gives 24312 and January 2026 gives
        // 24313, before the offset that keeps them apart from day numbers.
        const qint64 bucket = age <= kDailyWithinMs
                                  ? date.toJulianDay()
                                  : kMonthBuckets + qint64(date.year()) * 12 + date.month();
        const auto [it, added] = newest.try_emplace(bucket, i);
        if (!added && version.replacedAtMs > versions[it->second].replacedAtMs)
            it->second = i;
    }
    for (const auto& [bucket, index] : newest)
        keep[index] = true;
    return keep;
}

} // namespace ravelune::store::versionKeeping
