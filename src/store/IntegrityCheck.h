#pragma once

#include "store/KeyValueStore.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace ravelune::store {

class StoreHealth;

// Looks for damaged pages in the store's file away from the interface thread, over a connection
// of its own (a SQLite connection stays on the thread that opened it), and tells the health
// object what it found, so that the window can ask for a backup while one can still be made.
// A store that has no other connection (memory stores) has nothing to check.
class IntegrityCheck final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntegrityCheck)

public:
    IntegrityCheck(KeyValueStore& store, StoreHealth& health, QObject* parent = nullptr);
    // A running check is stopped at its next look and waited for; nothing is told then.
    ~IntegrityCheck() override;

    bool busy() const { return m_thread != nullptr; }
    // Starts a check; ignored while one runs. `done` runs on this object's thread once the
    // health object has been told (or the check could not run).
    void start(std::function<void()> done = {});

private:
    KeyValueStore& m_store;
    StoreHealth& m_health;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
};

} // namespace ravelune::store
