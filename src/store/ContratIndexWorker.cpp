#include "store/ContratIndexWorker.h"

#include "store/ContratStore.h"
#include "store/Logging.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <sqlite3.h>

namespace ravelune::store {
namespace {

// After each step the lock is left free for this long: a save of the interface thread that
// waited for it polls every few milliseconds and takes it then.
constexpr int kPauseMs = 4;
// A step that met another connection's lock is tried again after this long.
constexpr int kLockedRetryMs = 20;
// How long a step should hold the lock: the count of contracts per step follows it, growing at
// most twofold from one step to the next.
constexpr qint64 kStepMs = 8;

bool isLocked(const StoreError& error) {
    const int primary = error.code() & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

ContratIndexWorker::ContratIndexWorker(KeyValueStore& store, QObject* parent, int contratsPerStep)
    : QObject(parent), m_store(store), m_perStep(std::max(contratsPerStep, 1)) {}

ContratIndexWorker::~ContratIndexWorker() {
    if (!m_thread)
        return;
    m_stop = true;
    m_thread->wait();
}

void ContratIndexWorker::start() {
    if (busy())
        return;
    KeyValueStore::Connect open = m_store.otherConnection();
    if (!open) {
        bool current = false;
        try {
            current = run(m_store, false);
        } catch (const StoreError& error) {
            qCWarning(lcStore) << "index:" << error.what();
        }
        Q_EMIT finished(current);
        return;
    }
    m_stop = false;
    auto current = std::make_shared<bool>(false);
    m_thread.reset(QThread::create([this, open = std::move(open), current] {
        try {
            // Opened and closed on this thread; closed before the interface hears of the end.
            const std::unique_ptr<KeyValueStore> store = open();
            *current = run(*store, true);
        } catch (const StoreError& error) {
            qCWarning(lcStore) << "index:" << error.what();
        }
    }));
    m_thread->setObjectName(QStringLiteral("ravelune-index"));
    connect(m_thread.get(), &QThread::finished, this, [this, current] {
        m_thread->wait();
        m_thread.reset();
        Q_EMIT finished(*current);
    });
    m_thread->start(QThread::LowPriority);
}

bool ContratIndexWorker::run(KeyValueStore& store, bool shared) {
    // Another connection's lock only delays a step; any other refusal ends the rebuild.
    auto untilUnlocked = [this](const auto& work) {
        for (;;) {
            try {
                return work();
            } catch (const StoreError& error) {
                if (!isLocked(error) || m_stop)
                    throw;
            }
            ++m_lockedWaits;
            QThread::msleep(kLockedRetryMs);
        }
    };
    if (ContratStore::indexIsCurrentIn(store))
        return true;
    untilUnlocked([&] { ContratStore::beginIndexRebuild(store); });
    const qint64 total = static_cast<qint64>(store.memberCount(keys::contrats));
    int told = -1;
    auto tell = [&](qint64 done) {
        // Saves made meanwhile add contracts: the share never goes past the whole.
        const qint64 shown = std::min(done, total);
        const int percent = total > 0 ? static_cast<int>(shown * 100 / total) : 100;
        if (percent == told)
            return;
        told = percent;
        Q_EMIT progressed(shown, total);
    };
    int perStep = m_perStep;
    QElapsedTimer took;
    while (!m_stop) {
        took.start();
        const auto step =
            untilUnlocked([&] { return ContratStore::indexRebuildStep(store, perStep); });
        if (!step)
            return false;
        if (shared) {
            const qint64 ms = std::max<qint64>(took.elapsed(), 1);
            perStep = static_cast<int>(
                std::clamp<qint64>(perStep * kStepMs / ms, 1, 2 * qint64(perStep)));
        }
        tell(step->done);
        if (step->finished)
            return true;
        if (shared)
            QThread::msleep(kPauseMs);
    }
    return false;
}

} // namespace ravelune::store
