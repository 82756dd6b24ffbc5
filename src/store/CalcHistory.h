#pragma once

#include "rules/Json.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace ravelune::store {

class Clock;
class KeyValueStore;

// One finished calculation: its expression ("12 × 3"), its result as displayed and when it was
// made (milliseconds since 1 January 1970 UTC).
struct CalcEntry {
    QString e;
    QString r;
    double t = 0;
    friend bool operator==(const CalcEntry&, const CalcEntry&) = default;
};

inline constexpr int kCalcHistoryMax = 10;
inline constexpr int kCalcHistoryDays = 30;
inline constexpr qint64 kCalcHistoryMaxAgeMs = qint64(kCalcHistoryDays) * 86'400'000;

// The entries of a stored value that still count at `nowMs`, in order: objects with a text `e`,
// a text `r` and a finite number `t` younger than the age limit; the first ten of them.
// Anything that is not an array gives none.
std::vector<CalcEntry> keptCalcEntries(const Json& stored, qint64 nowMs);

// The calculator's history, one list for the whole workstation, newest first. Written at once
// after every change; a store that refuses the write leaves the list in memory as computed.
class CalcHistory final {
    Q_DISABLE_COPY_MOVE(CalcHistory)

public:
    CalcHistory(KeyValueStore& store, const Clock& clock);

    // Reads the stored list again: an entry that does not read is left out, the others kept; a
    // missing value, or one that is no list, gives an empty one.
    const std::vector<CalcEntry>& read();
    const std::vector<CalcEntry>& entries() const { return m_entries; }
    // Puts the calculation first, drops what no longer counts and writes the list.
    void add(const QString& expression, const QString& result);
    // Empties the list and writes an empty array.
    void clear();

private:
    void write();

    KeyValueStore& m_store;
    const Clock& m_clock;
    std::vector<CalcEntry> m_entries;
};

} // namespace ravelune::store
