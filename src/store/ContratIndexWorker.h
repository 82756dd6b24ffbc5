#pragma once

#include "store/KeyValueStore.h"

#include <QObject>
#include <atomic>
#include <memory>

class QThread;

namespace ravelune::store {

// Indexes the saved contracts again away from the interface thread, after a restore or when the
// index is older than this program: over a connection of its own, a few contracts per unit, so
// that a save of the interface thread waits for one step at most (well within its short wait
// for another connection's lock). The progress is stored with each step: a run stopped or
// killed midway is resumed by the next one. The index is searched meanwhile and finds the
// contracts indexed so far. A store that has no other connection (memory stores) is indexed in
// place, the outcome known when `start` returns.
class ContratIndexWorker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContratIndexWorker)

public:
    static constexpr int kContratsPerStep = 20;

    // `contratsPerStep`: the first step's count; the next ones follow the time a step takes.
    explicit ContratIndexWorker(KeyValueStore& store, QObject* parent = nullptr,
                                int contratsPerStep = kContratsPerStep);
    // A running rebuild is stopped after its current step and waited for; `finished` is not
    // told then.
    ~ContratIndexWorker() override;

    bool busy() const { return m_thread != nullptr; }
    // How many times a step found the store locked by another connection and waited for it.
    int lockedWaits() const { return m_lockedWaits; }
    // Starts indexing when the index is not current (ignored while busy). The progress told
    // counts what an earlier run already indexed.
    void start();

Q_SIGNALS:
    // Told on this object's thread, in order, when the whole percentage changed.
    void progressed(qint64 done, qint64 total);
    // The index is current (`current`), or the rebuild could not go on: its connection did not
    // open, the store refused it, or a whole-map write dropped it.
    void finished(bool current);

private:
    // Whether the index is current at the end; `shared` when other connections write meanwhile.
    bool run(KeyValueStore& store, bool shared);

    KeyValueStore& m_store;
    int m_perStep;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_lockedWaits{0};
};

} // namespace ravelune::store
