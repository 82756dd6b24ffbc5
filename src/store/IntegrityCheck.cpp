/*
 * Runs a store's damage check on a worker thread and brings the result back to this object's
 * thread. start() takes only the means to connect; the worker opens the connection, uses it and
 * closes it. The finished handler then clears the thread, tells the health object and calls
 * `done`, in that order.
 */
#include "store/IntegrityCheck.h"

#include "store/Logging.h"
#include "store/StoreError.h"
#include "store/StoreHealth.h"

#include <QThread>
#include <optional>
#include <string>

namespace ravelune::store {

IntegrityCheck::IntegrityCheck(KeyValueStore& store, StoreHealth& health, QObject* parent)
    : QObject(parent), m_store(store), m_health(health) {}

IntegrityCheck::~IntegrityCheck() {
    if (!m_thread)
        return;
    m_stop = true;
    // The worker reads m_stop through `this`, so the object must outlive it.
    m_thread->wait();
}

void IntegrityCheck::start(std::function<void()> done) {
    if (busy())
        return;
    KeyValueStore::Connect open = m_store.otherConnection();
    if (!open) {
        if (done)
            done();
        return;
    }
    m_stop = false;
    // Set only when the check ran to its end.
    auto found = std::make_shared<std::optional<std::string>>();
    m_thread.reset(QThread::create([this, open = std::move(open), found] {
        try {
            const std::unique_ptr<KeyValueStore> store = open();
            std::string damage = store->checkDamage([this] { return m_stop.load(); });
            // A stopped check may have looked at only part of the file, so its answer is dropped.
            // An empty text kept here still counts as a completed check.
            if (!m_stop)
                *found = std::move(damage);
        } catch (const StoreError& error) {
            qCWarning(lcStore) << "integrity check not run:" << error.what();
        }
    }));
    m_thread->setObjectName(QStringLiteral("ravelune-integrity"));
    connect(m_thread.get(), &QThread::finished, this, [this, found, done = std::move(done)] {
        m_thread->wait();
        // Cleared before `done` runs, so that busy() is false and `done` can start another check.
        m_thread.reset();
        if (*found) {
            if (!(*found)->empty())
                qCWarning(lcStore).noquote()
                    << "the database is damaged:" << QString::fromStdString(**found);
            m_health.reportDamage(QString::fromStdString(**found));
        }
        if (done)
            done();
    });
    m_thread->start();
}

} // namespace ravelune::store
