/*
 * Keeps a short list of finished calculations in memory and mirrors it to one key of the store as
 * a JSON array. Stored entries and new ones pass through the same filter, so the limits on age and
 * count hold for both. An addition builds on the list in memory, so the stored list has to be read
 * first, or the next write replaces it with the new entry alone. A StoreError is logged here and
 * does not reach the caller.
 */
#include "store/CalcHistory.h"

#include "store/Clock.h"
#include "store/KeyValueStore.h"
#include "store/Logging.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <cmath>

namespace ravelune::store {

namespace {

// Under 9e15, which is just below 2^53, a double holds whole numbers exactly, so the cast to an
// integer loses nothing.
Json toJson(const CalcEntry& entry) {
    Json object = Json::object();
    object["e"] = entry.e.toStdString();
    object["r"] = entry.r.toStdString();
    // Whole milliseconds as the integers they are; a foreign fraction is kept as it came.
    if (entry.t == std::floor(entry.t) && std::fabs(entry.t) < 9e15)
        object["t"] = static_cast<qint64>(entry.t);
    else
        object["t"] = entry.t;
    return object;
}

} // namespace

// Counts from the front and stops at the limit, so the input must be newest first for the oldest
// entries to be the ones dropped.
std::vector<CalcEntry> keptCalcEntries(const Json& stored, qint64 nowMs) {
    std::vector<CalcEntry> kept;
    if (!stored.is_array())
        return kept;
    const double oldest = static_cast<double>(nowMs - kCalcHistoryMaxAgeMs);
    for (const Json& item : stored) {
        if (!item.is_object())
            continue;
        const auto e = item.find("e");
        const auto r = item.find("r");
        const auto t = item.find("t");
        if (e == item.end() || r == item.end() || t == item.end() || !e->is_string() ||
            !r->is_string() || !t->is_number())
            continue;
        const double time = t->get<double>();
        // An entry aged exactly 30 days (2,592,000,000 ms) equals `oldest` and is dropped; one
        // dated in the future is kept.
        if (!std::isfinite(time) || !(time > oldest))
            continue;
        kept.push_back({QString::fromStdString(e->get<std::string>()),
                        QString::fromStdString(r->get<std::string>()), time});
        if (static_cast<int>(kept.size()) == kCalcHistoryMax)
            break;
    }
    return kept;
}

CalcHistory::CalcHistory(KeyValueStore& store, const Clock& clock)
    : m_store(store), m_clock(clock) {}

const std::vector<CalcEntry>& CalcHistory::read() {
    // Cleared before the store is asked, so a failed read leaves an empty list, not the previous
    // one.
    m_entries.clear();
    try {
        if (const std::optional<std::string> text = m_store.get(keys::calcHistorique)) {
            // One damaged entry must not cost the others: the next addition writes what was
            // read over the stored list.
            if (std::optional<std::vector<Json>> elements = readableArrayElements(*text)) {
                Json stored = Json::array();
                for (Json& element : *elements)
                    stored.push_back(std::move(element));
                m_entries = keptCalcEntries(stored, m_clock.nowMs());
            }
        }
    } catch (const StoreError& error) {
        qCWarning(lcStore) << "calculator history not read:" << error.what();
    }
    return m_entries;
}

void CalcHistory::add(const QString& expression, const QString& result) {
    Json list = Json::array();
    list.push_back(toJson({expression, result, static_cast<double>(m_clock.nowMs())}));
    for (const CalcEntry& entry : m_entries)
        list.push_back(toJson(entry));
    // With ten entries kept, the new one makes eleven and the last falls off; entries that expired
    // since the last read go too.
    m_entries = keptCalcEntries(list, m_clock.nowMs());
    write();
}

void CalcHistory::clear() {
    m_entries.clear();
    write();
}

void CalcHistory::write() {
    Json list = Json::array();
    for (const CalcEntry& entry : m_entries)
        list.push_back(toJson(entry));
    try {
        m_store.set(keys::calcHistorique, dumpCompact(list));
    } catch (const StoreError& error) {
        // The list stays as computed for this run; the next change tries again.
        qCWarning(lcStore) << "calculator history not written:" << error.what();
    }
}

} // namespace ravelune::store
