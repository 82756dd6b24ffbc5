#include "store/UserStore.h"

#include "store/Logging.h"
#include "store/PrivateFiles.h"
#include "store/StoreError.h"
#include "store/StoreHealth.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace ravelune::store {

using Access = SqliteKeyValueStore::Access;

UserStore::UserStore(const QString& path, std::set<std::string> splitKeys, StoreHealth& health,
                     int reopenEveryMs)
    : m_path(path), m_splitKeys(std::move(splitKeys)), m_health(health),
      m_reopenEveryMs(reopenEveryMs) {
    m_health.setPath(path);
    // Data kept by an earlier version may be readable by every local user: it is made the
    // owner's alone before anything else, whether or not it can be written now.
    makePrivateFolder(QFileInfo(path).absolutePath());
    for (const char* suffix : {"", "-wal", "-shm"})
        restrictToOwner(path + QLatin1String(suffix));
    openBest();
}

UserStore::~UserStore() = default;

std::optional<Access> UserStore::access() const {
    if (!m_store)
        return std::nullopt;
    return m_store->access();
}

void UserStore::openBest() {
    if (!openWritable())
        openReadable();
}

// Called only after openWritable failed. A successful opening here leaves the reported problem in
// place, so the window goes on telling why edits are not saved. Frozen comes last because it reads
// without locks.
void UserStore::openReadable() {
    // Why writing is impossible, as the attempt to open for writing said.
    const StoreHealth::Problem problem = m_health.problem();
    const QString detail = m_health.detail();
    for (const Access access : {Access::ReadOnly, Access::Frozen}) {
        // A file from a newer program is not opened for reading either: the store stays closed and
        // the reported problem remains NewerProgram.
        if (problem == StoreHealth::Problem::NewerProgram)
            break;
        try {
            m_store = std::make_unique<SqliteKeyValueStore>(m_path, m_splitKeys, access);
            qCWarning(lcStore).noquote() << "database opened for reading only:" << detail;
            return;
        } catch (const StoreError& error) {
            qCWarning(lcStore).noquote() << "database not readable either:" << error.what();
        }
    }
    if (problem != StoreHealth::Problem::NewerProgram)
        m_health.reportProblem(StoreHealth::Problem::Unavailable, detail);
}

bool UserStore::openWritable() {
    m_sinceReopen.start();
    try {
        // The interface's connection: it never waits for the disk (see JournalSync).
        auto store = std::make_unique<SqliteKeyValueStore>(m_path, m_splitKeys, Access::ReadWrite,
                                                           SqliteKeyValueStore::Sync::Deferred);
        m_health.setSetAsidePath(store->setAsidePath());
        // Kept once told: a later reopening finds nothing more to set aside.
        if (!store->setAsideJournalPath().isEmpty())
            m_health.setSetAsideJournalPath(store->setAsideJournalPath());
        m_store = std::move(store);
        return true;
    } catch (const StoreError& error) {
        qCWarning(lcStore).noquote() << "database not writable:" << error.what();
        m_health.reportFailure(error, StoreHealth::Problem::ReadOnly);
        return false;
    }
}

// Returns the writable connection or throws before any work has run. With an interval of 1000 ms,
// a write 400 ms after a failed attempt is refused at once with the known detail, while one after
// 1200 ms tries the file again. This keeps a burst of writes from reopening the file each time.
SqliteKeyValueStore& UserStore::writable() {
    if (m_store && m_store->access() == Access::ReadWrite)
        return *m_store;
    // Refusals of this kind are already told by the health object: they are not reported again.
    if (m_sinceReopen.isValid() && m_sinceReopen.elapsed() < m_reopenEveryMs)
        throw StoreError(m_health.detail().toStdString(), SQLITE_READONLY);
    // The reading connection is closed first: the writing one may have to set a damaged file
    // aside, which must not be open.
    m_store.reset();
    if (!openWritable()) {
        // The reading connection was closed above, so it has to be restored or reads would find
        // nothing until a later attempt.
        openReadable();
        throw StoreError(m_health.detail().toStdString(), SQLITE_READONLY);
    }
    return *m_store;
}

KeyValueStore* UserStore::reading() {
    return m_store.get();
}

void UserStore::writing(const Write& work) {
    SqliteKeyValueStore& store = writable();
    // Only the outermost write reports: a nested one is part of the same unit.
    const bool outermost = m_writeDepth == 0;
    ++m_writeDepth;
    try {
        work(store);
    } catch (const StoreError& error) {
        --m_writeDepth;
        if (outermost)
            m_health.reportFailure(error);
        throw;
    } catch (...) {
        --m_writeDepth;
        throw;
    }
    --m_writeDepth;
    if (outermost)
        m_health.reportSuccess();
}

} // namespace ravelune::store
