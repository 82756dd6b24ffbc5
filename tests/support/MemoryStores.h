#pragma once

#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "RefusingStore.h"
#include "store/LocalStores.h"

#include <QString>
#include <memory>
#include <optional>

namespace ravelune::testing {

// The program's stores kept in memory, with a clock and timers that the test moves by hand.
// Writes can be refused on demand, like a full disk.
class MemoryStores {
public:
    static constexpr qint64 kStart = 1'765'000'000'000;

    MemoryStores() {
        auto clock = std::make_unique<ManualClock>(kStart);
        auto kv = std::make_unique<RefusingStore>();
        m_clock = clock.get();
        m_kv = kv.get();
        m_stores = std::make_unique<store::LocalStores>(std::move(kv), std::move(clock));
        m_timers = std::make_unique<ManualTimerScheduler>(*m_clock);
    }
    MemoryStores(const MemoryStores&) = delete;
    MemoryStores& operator=(const MemoryStores&) = delete;

    store::LocalStores& stores() { return *m_stores; }
    store::KeyValueStore& kv() { return *m_kv; }
    ManualClock& clock() { return *m_clock; }
    ManualTimerScheduler& timers() { return *m_timers; }
    void setRefusing(bool refusing) { m_kv->setRefusing(refusing); }

    // Direct access to the stored texts, refused writes or not.
    void put(const char* key, const QString& value) { m_kv->inner().set(key, value.toStdString()); }
    std::optional<QString> stored(const char* key) {
        const std::optional<std::string> value = m_kv->inner().get(key);
        return value ? std::optional<QString>(QString::fromStdString(*value)) : std::nullopt;
    }

private:
    ManualClock* m_clock = nullptr;
    RefusingStore* m_kv = nullptr;
    std::unique_ptr<store::LocalStores> m_stores;
    std::unique_ptr<ManualTimerScheduler> m_timers;
};

} // namespace ravelune::testing
