/*
 * Runs a backup job on a thread made for it, over a connection opened there, or in place when the
 * store offers no other connection. Progress returns as a signal and the outcome through a
 * callback on the owner's thread. Setting m_stop asks the job to end, and it is looked at only
 * when the job reports progress.
 */
#include "store/BackupWorker.h"

#include "store/Logging.h"
#include "store/StoreError.h"

#include <QThread>

namespace ravelune::store {

namespace {

// Thrown through a job from its progress when the worker is being destroyed.
struct Stopped {};

} // namespace

BackupWorker::BackupWorker(KeyValueStore& store, QObject* parent)
    : QObject(parent), m_store(store) {}

BackupWorker::~BackupWorker() {
    if (!m_thread)
        return;
    // Set before waiting; otherwise the wait would last for the whole job.
    m_stop = true;
    m_thread->wait();
}

void BackupWorker::run(Job job, Done done) {
    if (busy())
        return;
    KeyValueStore::Connect open = m_store.otherConnection();
    if (!open) {
        bool ok = false;
        try {
            ok = job(m_store, [this](const BackupProgress& p) {
                Q_EMIT progressed(p.contrats, p.done, p.total);
            });
        } catch (const StoreError& error) {
            qCWarning(lcStore) << "backup:" << error.what();
        }
        done(ok);
        return;
    }
    m_stop = false;
    // Shared by the thread, which writes it, and the finished handler, which reads it after
    // wait(), so it needs no lock.
    auto ok = std::make_shared<bool>(false);
    m_thread.reset(QThread::create([this, open = std::move(open), job = std::move(job), ok] {
        const BackupProgressFn progress = [this](const BackupProgress& p) {
            if (m_stop)
                throw Stopped{};
            Q_EMIT progressed(p.contrats, p.done, p.total);
        };
        try {
            // Opened and closed on this thread; closed before the interface hears of the end.
            const std::unique_ptr<KeyValueStore> store = open();
            *ok = job(*store, progress);
        } catch (const StoreError& error) {
            qCWarning(lcStore) << "backup:" << error.what();
        } catch (const Stopped&) {
            qCInfo(lcStore) << "backup: stopped";
        }
    }));
    m_thread->setObjectName(QStringLiteral("ravelune-backup"));
    connect(m_thread.get(), &QThread::finished, this, [this, ok, done = std::move(done)] {
        // `finished` is emitted just before the thread really ends, and a QThread must not be
        // destroyed while still running.
        m_thread->wait();
        // Cleared before the callback, so busy() is already false and `done` can start another
        // job.
        m_thread.reset();
        done(*ok);
    });
    m_thread->start();
}

} // namespace ravelune::store
