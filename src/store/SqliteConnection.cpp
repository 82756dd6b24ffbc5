// Opening, closing and transactions of the SQLite store's connection.
#include "store/JournalSync.h"
#include "store/Logging.h"
#include "store/PrivateFiles.h"
#include "store/SqliteKeyValueStore.h"
#include "store/SqliteSchema.h"
#include "store/SqliteStatement.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QUrl>
#include <mutex>
#include <sqlite3.h>
#include <utility>

namespace ravelune::store {

using namespace sqliteCodes;
using sqliteSchema::kLayoutVersion;

namespace {

// At opening another window may be creating, migrating or recovering the file: wait for it.
constexpr int kOpenWaitMs = 5000;
// Afterwards the interface thread waits no longer than about two frames for another writer.
constexpr int kWriteWaitMs = 40;

// A lock that made a write give up is not waited for again during this time: the writes that
// follow in the same operation fail at once instead of adding their own wait.
constexpr int kLockedWindowMs = 1000;

// Writing connections of this process per file: a journal is judged, and a clean close
// recorded, only when no other connection of this process has the file open.
std::mutex gWritersMutex;
QHash<QString, int> gWriters;

int countWriter(const QString& path, int change) {
    const std::lock_guard<std::mutex> lock(gWritersMutex);
    int& count = gWriters[QFileInfo(path).absoluteFilePath()];
    count += change;
    return count;
}

QString fileStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

qint64 monotonicMs() {
    static const QElapsedTimer start = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    // Never 0, which stands for "not set" in the fields that keep a moment.
    return start.elapsed() + 1;
}

} // namespace

SqliteKeyValueStore::SqliteKeyValueStore(const QString& path, std::set<std::string> splitKeys,
                                         Access access, Sync sync, TimerScheduler* syncTimers)
    : m_path(path), m_access(access), m_waitBudgetMs(kOpenWaitMs),
      m_splitKeys(std::move(splitKeys)), m_statements(sqliteSchema::kStatementCount) {
    if (const QString folder = QFileInfo(path).absolutePath();
        access == Access::ReadWrite && !QFileInfo::exists(folder))
        makePrivateFolder(folder);
    if (access == Access::ReadWrite && sync == Sync::Deferred)
        m_journalSync = std::make_unique<JournalSync>(path, syncTimers);
    m_opening = true;
    try {
        open();
    } catch (...) {
        m_journalSync.reset();
        throw;
    }
    m_opening = false;
    if (m_journalSync)
        m_journalSync->noteSealed(m_sealedSalts);
    m_waitBudgetMs = kWriteWaitMs;
}

int SqliteKeyValueStore::onBusy(void* self, int attempt) {
    auto* store = static_cast<SqliteKeyValueStore*>(self);
    const qint64 now = monotonicMs();
    if (attempt == 0)
        store->m_busySinceMs = now;
    int budget = store->m_waitBudgetMs;
    if (store->m_lockedAtMs && now - store->m_lockedAtMs < kLockedWindowMs)
        budget = 0;
    if (now - store->m_busySinceMs >= budget)
        return 0;
    sqlite3_sleep(attempt < 4 ? 1 : 4);
    return 1;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // Its last sync ends before the connection closes: the closing checkpoint is then the
    // last connection's, and the journal's last commits are on the disk.
    m_journalSync.reset();
    close();
}

void SqliteKeyValueStore::open() {
    if (m_access == Access::ReadWrite)
        setForeignJournalAside();
    try {
        openOrThrow();
    } catch (const StoreError& error) {
        // The destructor will not run after a throwing constructor: release the handle here.
        close();
        if (!isDamagedFile(error.code()) || m_access != Access::ReadWrite)
            throw;
        // Keep the damaged file for inspection: never delete what may hold a broker's cases.
        m_setAsidePath = m_path + QStringLiteral(".illisible-") + fileStamp();
        for (const auto* suffix : {"", "-wal", "-shm"}) {
            const QString from = m_path + QLatin1String(suffix);
            if (QFile::exists(from))
                QFile::rename(from, m_setAsidePath + QLatin1String(suffix));
        }
        qCWarning(lcStore).noquote()
            << "unreadable database set aside as" << m_setAsidePath << "; a new one was started";
        try {
            openOrThrow();
        } catch (...) {
            close();
            throw;
        }
    }
}

void SqliteKeyValueStore::openOrThrow() {
    // Another process starting at the same moment may hold a lock that the busy handler is not
    // asked about (a journal-mode change, a recovery): such an opening is simply tried again.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            openOnce();
            return;
        } catch (const StoreError& error) {
            close();
            m_lockedAtMs = 0;
            if (!isLocked(error.code()) || waited.elapsed() >= kOpenWaitMs)
                throw;
        }
        QThread::msleep(5);
    }
}

void SqliteKeyValueStore::openOnce() {
    if (m_access == Access::ReadWrite) {
        // SQLite gives the journal and shared-memory files the database file's rights: created
        // for the owner only, the file keeps all three private.
        createPrivateFile(m_path);
        for (const char* suffix : {"", "-wal", "-shm"})
            restrictToOwner(m_path + QLatin1String(suffix));
        makeSideFilesWritable();
    }
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    QByteArray file = QFile::encodeName(m_path);
    if (m_access == Access::ReadOnly) {
        flags = SQLITE_OPEN_READONLY;
    } else if (m_access == Access::Frozen) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        file = QUrl::fromLocalFile(m_path).toEncoded() + "?immutable=1";
    }
    const int rc = sqlite3_open_v2(file.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK)
        fail("open", rc);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_handler(m_db, &SqliteKeyValueStore::onBusy, this);
    if (m_access == Access::ReadWrite)
        sqlite3_wal_hook(m_db, &SqliteKeyValueStore::onWalCommit, this);
    // A file from a newer program is refused before anything is written to it.
    if (const int version = layoutVersion(); version > kLayoutVersion || version < 0)
        throw StoreError("the store has layout version " + std::to_string(version) +
                             ", unknown to this program",
                         kStoreFromNewerProgram);
    if (m_access == Access::ReadWrite) {
        // Asked first: switching needs a lock, and the file is in WAL mode from its first
        // opening on, so a second window never needs to switch it.
        sqlite3_stmt* st = nullptr;
        std::string mode;
        if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        if (mode != "wal")
            exec("PRAGMA journal_mode=WAL");
    }
    // Deferred: a commit is handed to the system and the JournalSync puts it on the disk. Not
    // even NORMAL, which would sync the journal's header on the interface thread at each restart
    // of the journal. The database file itself is written by checkpoints only, which sync it,
    // so a power cut may lose the last unsynced commits but never damages the file.
    exec(m_journalSync ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL");
    // A worker rewrites the search index at random places of large tables: a small page cache
    // would read most of its pages back from the file at every step. The interface's saves touch
    // a few dozen pages each, spread over the whole file: a cache of the program's whole day
    // would only grow the process (by the cache's size) without making a save quicker, the
    // system keeping the file's pages anyway.
    exec(m_journalSync ? "PRAGMA cache_size=-4096" : "PRAGMA cache_size=-65536");
    if (m_access == Access::ReadWrite) {
        migrate();
        startSealedJournal();
        countWriter(m_path, 1);
        m_countedWriter = true;
    }
}

void SqliteKeyValueStore::setForeignJournalAside() {
    // A journal in use by another connection is theirs to judge: it is live, not left over.
    if (countWriter(m_path, 0) > 0 || openInAnotherProcess(m_path) || walBelongs(m_path))
        return;
    m_setAsideJournalPath = setForeignWalAside(m_path, fileStamp());
    if (m_setAsideJournalPath.isEmpty())
        throw StoreError("a journal that does not belong to the database could not be set aside",
                         SQLITE_CANTOPEN);
    qCWarning(lcStore).noquote() << "journal not belonging to the database set aside as"
                                 << m_setAsideJournalPath << "; it was not replayed";
}

void SqliteKeyValueStore::makeSideFilesWritable() const {
    // A read-only start leaves the shared memory and journal files with the database's
    // permissions of that time; once the database is writable again they must be too, or
    // every later opening fails.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!(QFile::permissions(m_path) & QFileDevice::WriteOwner))
        return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = m_path + QLatin1String(suffix);
        const auto permissions = QFile::permissions(side);
        if (QFile::exists(side) && (permissions & owner) != owner)
            QFile::setPermissions(side, permissions | owner);
    }
}

void SqliteKeyValueStore::close() {
    for (auto& statement : m_statements)
        statement.reset();
    // The checkpoint of the last connection to close syncs the file before the journal goes.
    if (m_db && m_journalSync)
        sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    if (!m_countedWriter)
        return;
    m_countedWriter = false;
    m_sealedSalts.reset();
    // The last connection checkpoints the journal and deletes it: from then on any journal
    // found beside the file was put there from elsewhere.
    if (countWriter(m_path, -1) == 0 && QFile::exists(m_path) && !QFile::exists(walPath(m_path)) &&
        !openInAnotherProcess(m_path))
        writeWalSeal(m_path, WalSeal{true, {}});
}

void SqliteKeyValueStore::fail(const char* what, int code) {
    const std::string detail = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
    throw StoreError(std::string(what) + ": " + detail, code);
}

void SqliteKeyValueStore::exec(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw StoreError(text, sqlite3_extended_errcode(m_db));
    }
}

SqliteKeyValueStore::Statement& SqliteKeyValueStore::statement(StatementId id) {
    auto& slot = m_statements[static_cast<std::size_t>(id)];
    if (!slot)
        slot = std::make_unique<Statement>(m_db, sqliteSchema::statementSql(id));
    return *slot;
}

KeyValueStore::Connect SqliteKeyValueStore::otherConnection() {
    return [path = m_path, splitKeys = m_splitKeys, access = m_access] {
        return std::unique_ptr<KeyValueStore>(
            std::make_unique<SqliteKeyValueStore>(path, splitKeys, access));
    };
}

void SqliteKeyValueStore::transaction(const std::function<void()>& work) {
    if (m_transactionDepth > 0) {
        work();
        return;
    }
    // IMMEDIATE takes the write lock first: a read-modify-write of another process can then
    // neither slip in between nor make this one fail half-way.
    try {
        exec("BEGIN IMMEDIATE");
    } catch (const StoreError& error) {
        if (isLocked(error.code()))
            m_lockedAtMs = monotonicMs();
        throw;
    }
    ++m_transactionDepth;
    try {
        work();
        --m_transactionDepth;
        exec("COMMIT");
    } catch (const StoreError& error) {
        if (m_transactionDepth > 0)
            --m_transactionDepth;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (isLocked(error.code()))
            m_lockedAtMs = monotonicMs();
        throw;
    } catch (...) {
        if (m_transactionDepth > 0)
            --m_transactionDepth;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    m_lockedAtMs = 0;
}

} // namespace ravelune::store
