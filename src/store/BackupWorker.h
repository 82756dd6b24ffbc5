#pragma once

#include "store/BackupFile.h"
#include "store/KeyValueStore.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace ravelune::store {

// Runs the long backup operations (check, export, restore) away from the interface thread, one
// at a time, each over a connection of its own to the store's data: a SQLite connection stays on
// the thread that opened it, and the interface thread keeps its own. A store that has no other
// connection (memory stores) runs them in place, the outcome known when `run` returns.
class BackupWorker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackupWorker)

public:
    // What an operation does over the connection it is given, telling `progress` as it goes;
    // false when it failed.
    using Job = std::function<bool(KeyValueStore& store, const BackupProgressFn& progress)>;
    // Runs on this object's thread when the job ended: false when it failed, when the connection
    // could not be opened or when a StoreError ended it.
    using Done = std::function<void(bool ok)>;

    explicit BackupWorker(KeyValueStore& store, QObject* parent = nullptr);
    // A running job is stopped at its next progress and waited for: a restore is rolled back, an
    // export leaves no file. `done` is not called then.
    ~BackupWorker() override;

    bool busy() const { return m_thread != nullptr; }
    // Starts the job; one at a time (ignored while busy).
    void run(Job job, Done done);

Q_SIGNALS:
    // Told on this object's thread, in order.
    void progressed(qint64 contrats, qint64 done, qint64 total);

private:
    KeyValueStore& m_store;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
};

} // namespace ravelune::store
