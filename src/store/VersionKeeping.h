#pragma once

#include <QtGlobal>
#include <vector>

// Which replaced contract records stay among a case's previous versions. A save keeps the record
// it replaces only when that record is a state the broker can tell apart and go back to (see
// ContratStore::saveContrat); the kept ones then thin out with age, not by a count.
namespace ravelune::store {

// Why a save keeps the record it replaces among the previous versions, besides the rules that
// always apply (a record at rest for an editing pause, another window's record).
enum class KeepReason {
    None,
    Return,  // the first edit since the case was opened or come back to: the state it was left in
    Restore, // a kept version is put back
    Import,  // content from elsewhere replaces the record
    Merge,   // two saves made from one version are merged into the next
};

namespace versionKeeping {

// A record that nobody replaced for this long is the end of an editing pause: the edit that
// replaces it keeps it.
inline constexpr qint64 kPauseMs = 5 * 60 * 1000;

inline constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
// Every version replaced less than this long ago stays.
inline constexpr qint64 kAllWithinMs = kDayMs;
// Then the newest of each calendar day, up to this age.
inline constexpr qint64 kDailyWithinMs = 30 * kDayMs;
// Then the newest of each calendar month, up to this age; older versions go.
inline constexpr qint64 kMonthlyWithinMs = 365 * kDayMs;

struct KeptVersionTime {
    // When the version stopped being the stored record (ms since the epoch, UTC).
    qint64 replacedAtMs = 0;
    // Another window's save replaced it: that window may never have seen the newer record, so
    // this version stays, whatever the thinning, as long as versions of its age are kept at all.
    bool fromOtherWindow = false;
};

// For each version, in the order given, whether it stays at `nowMs`:
// - replaced within kAllWithinMs (or in the future): stays;
// - within kDailyWithinMs: the newest of its calendar day stays, the others of that day go;
// - within kMonthlyWithinMs: the newest of its calendar month stays;
// - older: goes;
// - from another window: stays while within kMonthlyWithinMs, and takes no day's or month's
//   place from the others.
// Days and months are those of UTC, so that a version's bucket never moves. Among versions of
// one bucket replaced at the same moment, the first given stays.
// Example, now = 10/06/2026 12:00 UTC: versions replaced at 10/06 09:00, 08/06 18:00,
// 08/06 10:00 and 02/03/2026 give keep, keep, drop, keep.
std::vector<bool> versionsToKeep(const std::vector<KeptVersionTime>& versions, qint64 nowMs);

} // namespace versionKeeping
} // namespace ravelune::store
