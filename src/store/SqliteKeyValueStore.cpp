#include "store/SqliteKeyValueStore.h"

#include "rules/Json.h"
#include "store/JsonObjectText.h"
#include "store/Logging.h"
#include "store/PrivateFiles.h"
#include "store/StoreError.h"
#include "store/TermsQuery.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <sqlite3.h>
#include <unordered_set>
#include <utility>

namespace ravelune::store {

class SqliteKeyValueStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            throw StoreError(std::string("prepare: ") + sqlite3_errmsg(db), rc);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }

    void bind(int index, const std::string& text) {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    // The text must stay unchanged until the statement is stepped.
    void bindStatic(int index, std::string_view text) {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void bind(int index, int value) { sqlite3_bind_int(m_stmt, index, value); }
    void bindInt64(int index, sqlite3_int64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    // SQLITE_ROW or SQLITE_DONE; anything else throws (after a reset, so that no read snapshot
    // is kept open by a half-used statement).
    int step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(m_db);
            reset();
            throw StoreError(message, sqlite3_extended_errcode(m_db));
        }
        return rc;
    }
    std::string column(int index) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return text ? std::string(text, sqlite3_column_bytes(m_stmt, index)) : std::string();
    }
    bool columnIsNull(int index) { return sqlite3_column_type(m_stmt, index) == SQLITE_NULL; }
    int columnInt(int index) { return sqlite3_column_int(m_stmt, index); }
    sqlite3_int64 columnInt64(int index) { return sqlite3_column_int64(m_stmt, index); }
    void reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // Ready to be stepped again with the same bindings.
    void rewind() { sqlite3_reset(m_stmt); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

namespace {

// Resets a statement when leaving the scope that used it.
class Use {
public:
    template <typename S>
    explicit Use(S& statement) : m_reset([&statement] { statement.reset(); }) {}
    ~Use() { m_reset(); }

private:
    std::function<void()> m_reset;
};

} // namespace

enum class SqliteKeyValueStore::StatementId : int {
    SelectHead,
    UpsertTextHead,
    UpsertSplitHead,
    DeleteHead,
    DeleteMembers,
    SelectMembers,
    SelectMember,
    UpsertMember,
    KeepPrevious,
    DeletePreviousAt,
    SelectPrevious,
    DeletePrevious,
    SelectMembersAfter,
    CountMembers,
    InsertMemberAt,
    UpsertSearch,
    DeleteMemberTerms,
    InsertTerm,
    DeleteSearch,
    DeleteTerms,
    DeleteTermsLayout,
    SelectTermsLayout,
    UpsertTermsLayout,
    CountTermsFrom,
    AppendTerm,
    EstimateSearchRows,
    SelectRebuild,
    UpsertRebuild,
    DeleteRebuild,
    DeleteMemberSearch,
};

namespace {

using StatementId = SqliteKeyValueStore::StatementId;

struct StatementText {
    StatementId id;
    const char* sql;
};

// Prepared once per connection, on first use, in the order of the ids.
constexpr StatementText kStatements[] = {
    {StatementId::SelectHead, "SELECT value, split FROM kv WHERE key = ?1"},
    {StatementId::UpsertTextHead,
     "INSERT INTO kv (key, value, split) VALUES (?1, ?2, 0) "
     "ON CONFLICT (key) DO UPDATE SET value = excluded.value, split = 0"},
    {StatementId::UpsertSplitHead, "INSERT INTO kv (key, value, split) VALUES (?1, NULL, 1) "
                                   "ON CONFLICT (key) DO UPDATE SET value = NULL, split = 1"},
    {StatementId::DeleteHead, "DELETE FROM kv WHERE key = ?1"},
    {StatementId::DeleteMembers, "DELETE FROM kv_member WHERE key = ?1"},
    {StatementId::SelectMembers, "SELECT member, value FROM kv_member WHERE key = ?1 ORDER BY seq"},
    {StatementId::SelectMember, "SELECT value FROM kv_member WHERE key = ?1 AND member = ?2"},
    // The order column is max + 1: a count would collide after members were removed.
    {StatementId::UpsertMember,
     "INSERT INTO kv_member (key, member, seq, value) VALUES (?1, ?2, "
     "(SELECT coalesce(max(seq), 0) + 1 FROM kv_member WHERE key = ?1), ?3) "
     "ON CONFLICT (key, member) DO UPDATE SET value = excluded.value"},
    {StatementId::KeepPrevious,
     "INSERT INTO kv_previous (key, member, seq, value) VALUES (?1, ?2, "
     "(SELECT coalesce(max(seq), 0) + 1 FROM kv_previous WHERE key = ?1 AND member = ?2), ?3)"},
    {StatementId::DeletePreviousAt,
     "DELETE FROM kv_previous WHERE key = ?1 AND member = ?2 AND seq = ?3"},
    {StatementId::SelectPrevious,
     "SELECT seq, value FROM kv_previous WHERE key = ?1 AND member = ?2 ORDER BY seq DESC"},
    {StatementId::DeletePrevious, "DELETE FROM kv_previous WHERE key = ?1"},
    {StatementId::SelectMembersAfter,
     "SELECT member, value, seq FROM kv_member WHERE key = ?1 AND seq > ?2 ORDER BY seq LIMIT ?3"},
    {StatementId::CountMembers, "SELECT count(*) FROM kv_member WHERE key = ?1"},
    {StatementId::InsertMemberAt,
     "INSERT INTO kv_member (key, member, seq, value) VALUES (?1, ?2, ?3, ?4) "
     "ON CONFLICT (key, member) DO UPDATE SET value = excluded.value"},
    {StatementId::UpsertSearch,
     "INSERT INTO kv_search (key, member, rank, summary) VALUES (?1, ?2, ?3, ?4) "
     "ON CONFLICT (key, member) DO UPDATE SET rank = excluded.rank, summary = excluded.summary"},
    {StatementId::DeleteMemberTerms, "DELETE FROM kv_search_term WHERE key = ?1 AND member = ?2"},
    {StatementId::InsertTerm,
     "INSERT OR IGNORE INTO kv_search_term (key, term, member) VALUES (?1, ?2, ?3)"},
    {StatementId::DeleteSearch, "DELETE FROM kv_search WHERE key = ?1"},
    {StatementId::DeleteTerms, "DELETE FROM kv_search_term WHERE key = ?1"},
    {StatementId::DeleteTermsLayout, "DELETE FROM kv_search_layout WHERE key = ?1"},
    {StatementId::SelectTermsLayout, "SELECT layout FROM kv_search_layout WHERE key = ?1"},
    {StatementId::UpsertTermsLayout, "INSERT INTO kv_search_layout (key, layout) VALUES (?1, ?2) "
                                     "ON CONFLICT (key) DO UPDATE SET layout = excluded.layout"},
    {StatementId::CountTermsFrom, "SELECT count(*) FROM (SELECT 1 FROM kv_search_term "
                                  "WHERE key = ?1 AND term >= ?2 AND term < ?3 LIMIT ?4)"},
    // Rows known to be new, given in the table's order.
    {StatementId::AppendTerm, "INSERT INTO kv_search_term (key, term, member) VALUES (?1, ?2, ?3)"},
    // About how many members have terms, from the ends of the table, without counting its rows;
    // two subqueries, as each end alone is read from the tree's edge.
    {StatementId::EstimateSearchRows,
     "SELECT coalesce((SELECT max(rowid) FROM kv_search) - (SELECT min(rowid) FROM kv_search) "
     "+ 1, 0)"},
    {StatementId::SelectRebuild,
     "SELECT layout, after_seq, done FROM kv_search_rebuild WHERE key = ?1"},
    {StatementId::UpsertRebuild,
     "INSERT INTO kv_search_rebuild (key, layout, after_seq, done) VALUES (?1, ?2, ?3, ?4) "
     "ON CONFLICT (key) DO UPDATE SET layout = excluded.layout, after_seq = excluded.after_seq, "
     "done = excluded.done"},
    {StatementId::DeleteRebuild, "DELETE FROM kv_search_rebuild WHERE key = ?1"},
    {StatementId::DeleteMemberSearch, "DELETE FROM kv_search WHERE key = ?1 AND member = ?2"},
};

constexpr bool idsAreIndexes() {
    for (std::size_t i = 0; i < std::size(kStatements); ++i)
        if (static_cast<std::size_t>(kStatements[i].id) != i)
            return false;
    return true;
}
static_assert(idsAreIndexes(), "statements must be listed in the order of their ids");

// Step i brings a file from layout version i to i + 1; the layout version is the count of steps.
// A step runs with the steps after it in one transaction, so a failing one changes nothing.
constexpr const char* kMigrations[] = {
    // Tables may already be there without a version: earlier builds created them one statement
    // at a time and wrote the version last.
    R"sql(
CREATE TABLE IF NOT EXISTS kv (
  key TEXT PRIMARY KEY NOT NULL,
  value TEXT,
  split INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS kv_member (
  key TEXT NOT NULL,
  member TEXT NOT NULL,
  seq INTEGER NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (key, member)
);
CREATE INDEX IF NOT EXISTS kv_member_order ON kv_member (key, seq);
)sql",
    // Values that members held before they were replaced, for the keys that keep them.
    R"sql(
CREATE TABLE kv_previous (
  key TEXT NOT NULL,
  member TEXT NOT NULL,
  seq INTEGER NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (key, member, seq)
);
)sql",
    // Search terms of members, with what a match shows and its rank, and the layout number the
    // terms of each key were built with.
    R"sql(
CREATE TABLE kv_search (
  key TEXT NOT NULL,
  member TEXT NOT NULL,
  rank INTEGER NOT NULL,
  summary TEXT NOT NULL,
  PRIMARY KEY (key, member)
);
CREATE INDEX kv_search_rank ON kv_search (key, rank);
CREATE TABLE kv_search_term (
  key TEXT NOT NULL,
  term TEXT NOT NULL,
  member TEXT NOT NULL,
  PRIMARY KEY (key, term, member)
) WITHOUT ROWID;
CREATE INDEX kv_search_term_member ON kv_search_term (key, member, term);
CREATE TABLE kv_search_layout (
  key TEXT PRIMARY KEY NOT NULL,
  layout INTEGER NOT NULL
);
)sql",
    // Where a rebuild of the terms of a key, made a few members at a time, has come to: the
    // layout number it builds, the order of the last member indexed and how many were.
    R"sql(
CREATE TABLE kv_search_rebuild (
  key TEXT PRIMARY KEY NOT NULL,
  layout INTEGER NOT NULL,
  after_seq INTEGER NOT NULL,
  done INTEGER NOT NULL
);
)sql",
};

constexpr int kLayoutVersion = static_cast<int>(std::size(kMigrations));

// The secondary indexes of the search tables, as the layout has them. A rebuild of all the terms
// of a key drops them and creates them again at the end: one sort of all the rows instead of a
// tree insertion for each.
constexpr char kDropSearchIndexes[] = "DROP INDEX IF EXISTS kv_search_rank;"
                                      "DROP INDEX IF EXISTS kv_search_term_member;";
// Of the writing after the reading, what the term rows take (the indexes take the rest), and how
// many rows are written between two reports.
constexpr double kTermRowsShare = 0.5;
constexpr std::size_t kTermRowsPerStep = 8192;
constexpr char kCreateSearchIndexes[] =
    "CREATE INDEX kv_search_rank ON kv_search (key, rank);"
    "CREATE INDEX kv_search_term_member ON kv_search_term (key, member, term);";

// Members read at once by a walk: no statement stays open while the caller works on them.
constexpr int kMembersPerPage = 256;

// At opening another window may be creating, migrating or recovering the file: wait for it.
constexpr int kOpenWaitMs = 5000;
// Afterwards the interface thread waits no longer than about two frames for another writer.
constexpr int kWriteWaitMs = 40;
// Terms counted at most for a prefix when choosing how to find the matches: beyond, the prefix
// is taken as too common to gather its members (a first letter).
constexpr int kCountAtMost = 20'000;
// What checking one member read in rank order costs, for one gathered by the term table.
constexpr double kWalkedPerGathered = 0.6;
// Past every UTF-8 text that begins with a given prefix.
constexpr char kAfterPrefix[] = "\xF4\x8F\xBF\xBF";

// A lock that made a write give up is not waited for again during this time: the writes that
// follow in the same operation fail at once instead of adding their own wait.
constexpr int kLockedWindowMs = 1000;

bool isDamagedFile(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isLocked(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Virtual machine steps between two looks at whether a long check must stop; lines of damage
// the check reports at most.
constexpr int kCheckStepsPerLook = 100000;
constexpr int kDamageLinesAtMost = 20;

// Frames of the journal past which a commit checkpoints it, as SQLite's own hook would.
constexpr int kAutoCheckpointFrames = 1000;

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
                                         Access access)
    : m_path(path), m_access(access), m_waitBudgetMs(kOpenWaitMs),
      m_splitKeys(std::move(splitKeys)), m_statements(std::size(kStatements)) {
    if (const QString folder = QFileInfo(path).absolutePath();
        access == Access::ReadWrite && !QFileInfo::exists(folder))
        makePrivateFolder(folder);
    open();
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
    // "Sauvegardé" means on the disk: a power cut may otherwise roll back the last commits.
    exec("PRAGMA synchronous=FULL");
    // The search index is written at random places of large tables: the default page cache
    // would read most of its pages back from the file at every save.
    exec("PRAGMA cache_size=-65536");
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

void SqliteKeyValueStore::startSealedJournal() {
    // The first commit of a new journal draws its salts: made here, before any of the user's
    // writes, so that a process killed before writing them down leaves a journal that holds
    // nothing of the user's. Opening never waits for another writer for it: the first save then
    // starts the journal.
    const QFileInfo wal(walPath(m_path));
    if (!wal.exists() || wal.size() < kWalHeadBytes) {
        const int budget = std::exchange(m_waitBudgetMs, 0);
        try {
            exec(("PRAGMA user_version = " + std::to_string(kLayoutVersion)).c_str());
        } catch (const StoreError& error) {
            if (!isLocked(error.code())) {
                m_waitBudgetMs = budget;
                throw;
            }
        }
        m_waitBudgetMs = budget;
        return;
    }
    m_sealedSalts.reset();
    if (const std::optional<WalSeal> seal = readWalSeal(m_path); seal && !seal->closed)
        m_sealedSalts = seal->salts;
    sealJournal();
}

void SqliteKeyValueStore::sealJournal() {
    sqlite3_file* wal = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK ||
        !wal || !wal->pMethods)
        return;
    QByteArray head(kWalHeadBytes, '\0');
    if (wal->pMethods->xRead(wal, head.data(), int(head.size()), 0) != SQLITE_OK)
        return;
    const std::optional<WalSalts> salts = walSaltsOfHeader(head);
    if (!salts || salts == m_sealedSalts)
        return;
    if (writeWalSeal(m_path, WalSeal{false, *salts}))
        m_sealedSalts = salts;
    else
        qCWarning(lcStore) << "the journal's seal could not be written";
}

int SqliteKeyValueStore::onWalCommit(void* self, sqlite3* db, const char* name, int frames) {
    // A hook of one's own replaces SQLite's automatic checkpoint: it is run here instead.
    if (frames >= kAutoCheckpointFrames)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    static_cast<SqliteKeyValueStore*>(self)->sealJournal();
    return SQLITE_OK;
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

int SqliteKeyValueStore::layoutVersion() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    const int version = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW)
        fail("user_version", sqlite3_extended_errcode(m_db));
    return version;
}

void SqliteKeyValueStore::migrate() {
    // A file written by a newer program may hold what this one cannot read back: refuse it
    // rather than overwrite.
    auto refuseUnknown = [](int version) {
        if (version < 0 || version > kLayoutVersion)
            throw StoreError("the store has layout version " + std::to_string(version) +
                                 ", unknown to this program (layout " +
                                 std::to_string(kLayoutVersion) + "); it is left untouched",
                             kStoreFromNewerProgram);
    };
    // Only a read when the file is up to date: another process may be opening it too.
    const int found = layoutVersion();
    if (found == kLayoutVersion)
        return;
    refuseUnknown(found);
    transaction([&] {
        // Read again under the write lock: another process may have migrated meanwhile.
        const int version = layoutVersion();
        if (version == kLayoutVersion)
            return;
        refuseUnknown(version);
        for (int step = version; step < kLayoutVersion; ++step)
            exec(kMigrations[step]);
        exec(("PRAGMA user_version = " + std::to_string(kLayoutVersion)).c_str());
    });
}

void SqliteKeyValueStore::close() {
    for (auto& statement : m_statements)
        statement.reset();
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
        slot = std::make_unique<Statement>(m_db, kStatements[static_cast<std::size_t>(id)].sql);
    return *slot;
}

SqliteKeyValueStore::Head SqliteKeyValueStore::readHead(const std::string& key, std::string* text) {
    auto& st = statement(StatementId::SelectHead);
    Use use(st);
    st.bind(1, key);
    if (st.step() != SQLITE_ROW)
        return Head::Absent;
    if (st.columnInt(1) != 0)
        return Head::Split;
    if (text)
        *text = st.column(0);
    return Head::Text;
}

void SqliteKeyValueStore::upsertMember(const std::string& key, const std::string& member,
                                       const std::string& value) {
    auto& st = statement(StatementId::UpsertMember);
    Use use(st);
    st.bind(1, key);
    st.bind(2, member);
    st.bind(3, value);
    st.step();
}

void SqliteKeyValueStore::writeSplit(const std::string& key, const std::string& objectText) {
    {
        auto& st = statement(StatementId::DeleteMembers);
        Use use(st);
        st.bind(1, key);
        st.step();
    }
    {
        auto& st = statement(StatementId::UpsertSplitHead);
        Use use(st);
        st.bind(1, key);
        st.step();
    }
    forEachObjectMember(
        objectText, [&](std::string name, std::string value) { upsertMember(key, name, value); });
}

KeyValueStore::Connect SqliteKeyValueStore::otherConnection() {
    return [path = m_path, splitKeys = m_splitKeys, access = m_access] {
        return std::unique_ptr<KeyValueStore>(
            std::make_unique<SqliteKeyValueStore>(path, splitKeys, access));
    };
}

bool SqliteKeyValueStore::contains(const std::string& key) {
    return readHead(key, nullptr) != Head::Absent;
}

std::optional<std::string> SqliteKeyValueStore::get(const std::string& key) {
    std::string text;
    switch (readHead(key, &text)) {
    case Head::Absent:
        return std::nullopt;
    case Head::Text:
        return text;
    case Head::Split:
        break;
    }
    auto& st = statement(StatementId::SelectMembers);
    Use use(st);
    st.bind(1, key);
    ObjectTextBuilder builder;
    while (st.step() == SQLITE_ROW)
        builder.add(st.column(0), st.column(1));
    return builder.finish();
}

void SqliteKeyValueStore::set(const std::string& key, const std::string& value) {
    transaction([&] {
        clearTerms(key);
        if (m_splitKeys.count(key) && forEachObjectMember(value, [](std::string, std::string) {})) {
            writeSplit(key, value);
            return;
        }
        {
            auto& st = statement(StatementId::DeleteMembers);
            Use use(st);
            st.bind(1, key);
            st.step();
        }
        auto& st = statement(StatementId::UpsertTextHead);
        Use use(st);
        st.bind(1, key);
        st.bind(2, value);
        st.step();
    });
}

void SqliteKeyValueStore::remove(const std::string& key) {
    transaction([&] {
        clearTerms(key);
        for (auto id :
             {StatementId::DeleteMembers, StatementId::DeleteHead, StatementId::DeletePrevious}) {
            auto& st = statement(id);
            Use use(st);
            st.bind(1, key);
            st.step();
        }
    });
}

std::optional<std::string> SqliteKeyValueStore::getMember(const std::string& key,
                                                          const std::string& member) {
    std::string text;
    switch (readHead(key, &text)) {
    case Head::Absent:
        return std::nullopt;
    case Head::Text: {
        auto object = parseJson(text);
        if (!object || !object->is_object() || !object->contains(member))
            return std::nullopt;
        return dumpCompact((*object)[member]);
    }
    case Head::Split:
        break;
    }
    auto& st = statement(StatementId::SelectMember);
    Use use(st);
    st.bind(1, key);
    st.bind(2, member);
    if (st.step() != SQLITE_ROW)
        return std::nullopt;
    return st.column(0);
}

void SqliteKeyValueStore::setMember(const std::string& key, const std::string& member,
                                    const std::string& jsonValue) {
    const std::string value = dumpCompact(parseJson(jsonValue).value_or(Json()));
    transaction([&] {
        std::string text;
        const Head head = readHead(key, &text);
        if (!m_splitKeys.count(key)) {
            Json object = Json::object();
            if (auto parsed = head == Head::Text ? parseJson(text) : std::nullopt;
                parsed && parsed->is_object())
                object = std::move(*parsed);
            object[member] = Json::parse(value);
            set(key, dumpCompact(object));
            return;
        }
        if (head != Head::Split) {
            // An absent, unreadable or non-object value counts as an empty object.
            const bool isObject =
                head == Head::Text && forEachObjectMember(text, [](std::string, std::string) {});
            writeSplit(key, isObject ? text : std::string("{}"));
        }
        upsertMember(key, member, value);
    });
}

bool SqliteKeyValueStore::forEachMember(const std::string& key, const MemberVisitor& member) {
    std::string text;
    switch (readHead(key, &text)) {
    case Head::Absent:
        return false;
    case Head::Text:
        return forEachObjectMember(
            text, [&](std::string name, std::string value) { member(name, value); });
    case Head::Split:
        break;
    }
    std::vector<std::pair<std::string, std::string>> page;
    sqlite3_int64 after = 0;
    for (;;) {
        page.clear();
        {
            auto& st = statement(StatementId::SelectMembersAfter);
            Use use(st);
            st.bind(1, key);
            st.bindInt64(2, after);
            st.bind(3, kMembersPerPage);
            while (st.step() == SQLITE_ROW) {
                page.emplace_back(st.column(0), st.column(1));
                after = st.columnInt64(2);
            }
        }
        for (const auto& [name, value] : page)
            member(name, value);
        if (page.size() < static_cast<std::size_t>(kMembersPerPage))
            return true;
    }
}

std::size_t SqliteKeyValueStore::memberCount(const std::string& key) {
    if (readHead(key, nullptr) != Head::Split)
        return KeyValueStore::memberCount(key);
    auto& st = statement(StatementId::CountMembers);
    Use use(st);
    st.bind(1, key);
    st.step();
    return static_cast<std::size_t>(st.columnInt64(0));
}

void SqliteKeyValueStore::setObject(const std::string& key,
                                    const std::function<bool(std::string&, std::string&)>& next) {
    if (!m_splitKeys.count(key)) {
        KeyValueStore::setObject(key, next);
        return;
    }
    transaction([&] {
        clearTerms(key);
        for (auto id : {StatementId::DeleteMembers, StatementId::UpsertSplitHead}) {
            auto& st = statement(id);
            Use use(st);
            st.bind(1, key);
            st.step();
        }
        auto& st = statement(StatementId::InsertMemberAt);
        std::string name;
        std::string value;
        sqlite3_int64 seq = 0;
        while (next(name, value)) {
            Use use(st);
            st.bind(1, key);
            st.bind(2, name);
            st.bindInt64(3, ++seq);
            st.bind(4, value);
            st.step();
            name.clear();
            value.clear();
        }
    });
}

void SqliteKeyValueStore::addPreviousValue(const std::string& key, const std::string& member,
                                           const std::string& jsonValue) {
    const std::string value = dumpCompact(parseJson(jsonValue).value_or(Json()));
    auto& st = statement(StatementId::KeepPrevious);
    Use use(st);
    st.bind(1, key);
    st.bind(2, member);
    st.bind(3, value);
    st.step();
}

std::vector<PreviousValue> SqliteKeyValueStore::previousValues(const std::string& key,
                                                               const std::string& member) {
    auto& st = statement(StatementId::SelectPrevious);
    Use use(st);
    st.bind(1, key);
    st.bind(2, member);
    std::vector<PreviousValue> values;
    while (st.step() == SQLITE_ROW)
        values.push_back({st.columnInt64(0), st.column(1)});
    return values;
}

void SqliteKeyValueStore::removePreviousValues(const std::string& key, const std::string& member,
                                               const std::vector<std::int64_t>& seqs) {
    if (seqs.empty())
        return;
    transaction([&] {
        auto& st = statement(StatementId::DeletePreviousAt);
        for (const std::int64_t seq : seqs) {
            Use use(st);
            st.bind(1, key);
            st.bind(2, member);
            st.bindInt64(3, seq);
            st.step();
        }
    });
}

void SqliteKeyValueStore::setMemberTerms(const std::string& key, const std::string& member,
                                         const MemberTerms& terms) {
    transaction([&] {
        {
            auto& st = statement(StatementId::UpsertSearch);
            Use use(st);
            st.bind(1, key);
            st.bind(2, member);
            st.bindInt64(3, terms.rank);
            st.bind(4, terms.summary);
            st.step();
        }
        {
            auto& st = statement(StatementId::DeleteMemberTerms);
            Use use(st);
            st.bind(1, key);
            st.bind(2, member);
            st.step();
        }
        auto& st = statement(StatementId::InsertTerm);
        for (const std::string& term : terms.terms) {
            Use use(st);
            st.bind(1, key);
            st.bind(2, term);
            st.bind(3, member);
            st.step();
        }
    });
}

void SqliteKeyValueStore::clearTerms(const std::string& key) {
    transaction([&] {
        for (auto id : {StatementId::DeleteSearch, StatementId::DeleteTerms,
                        StatementId::DeleteTermsLayout, StatementId::DeleteRebuild}) {
            auto& st = statement(id);
            Use use(st);
            st.bind(1, key);
            st.step();
        }
    });
}

int SqliteKeyValueStore::termsLayout(const std::string& key) {
    auto& st = statement(StatementId::SelectTermsLayout);
    Use use(st);
    st.bind(1, key);
    return st.step() == SQLITE_ROW ? st.columnInt(0) : 0;
}

void SqliteKeyValueStore::setTermsLayout(const std::string& key, int layout) {
    auto& st = statement(StatementId::UpsertTermsLayout);
    Use use(st);
    st.bind(1, key);
    st.bind(2, layout);
    st.step();
}

void SqliteKeyValueStore::beginTermsRebuild(const std::string& key, int layout) {
    transaction([&] {
        if (termsLayout(key) == layout)
            return;
        {
            auto& st = statement(StatementId::SelectRebuild);
            Use use(st);
            st.bind(1, key);
            if (st.step() == SQLITE_ROW && st.columnInt(0) == layout)
                return;
        }
        // The terms already there stay until their member is indexed again: searches find
        // them meanwhile.
        auto& st = statement(StatementId::UpsertRebuild);
        Use use(st);
        st.bind(1, key);
        st.bind(2, layout);
        st.bindInt64(3, 0);
        st.bindInt64(4, 0);
        st.step();
    });
}

std::optional<TermsRebuildStep> SqliteKeyValueStore::rebuildTermsStep(const std::string& key,
                                                                      int layout,
                                                                      const MemberTermsOf& termsOf,
                                                                      int atMost) {
    std::optional<TermsRebuildStep> step;
    // Read and written in one unit: a save of another connection comes before or after, never
    // between a record read and its terms written.
    transaction([&] {
        sqlite3_int64 after = 0;
        {
            auto& st = statement(StatementId::SelectRebuild);
            Use use(st);
            st.bind(1, key);
            if (st.step() != SQLITE_ROW || st.columnInt(0) != layout)
                return;
            after = st.columnInt64(1);
            step = TermsRebuildStep{st.columnInt64(2), false};
        }
        std::vector<std::pair<std::string, std::string>> page;
        {
            auto& st = statement(StatementId::SelectMembersAfter);
            Use use(st);
            st.bind(1, key);
            st.bindInt64(2, after);
            st.bind(3, std::max(atMost, 1));
            while (st.step() == SQLITE_ROW) {
                page.emplace_back(st.column(0), st.column(1));
                after = st.columnInt64(2);
            }
        }
        for (const auto& [name, value] : page) {
            if (const auto terms = termsOf(name, value)) {
                setMemberTerms(key, name, *terms);
                continue;
            }
            for (auto id : {StatementId::DeleteMemberSearch, StatementId::DeleteMemberTerms}) {
                auto& st = statement(id);
                Use use(st);
                st.bind(1, key);
                st.bind(2, name);
                st.step();
            }
        }
        step->done += static_cast<std::int64_t>(page.size());
        step->finished = page.size() < static_cast<std::size_t>(std::max(atMost, 1));
        if (step->finished) {
            auto& st = statement(StatementId::DeleteRebuild);
            Use use(st);
            st.bind(1, key);
            st.step();
            setTermsLayout(key, layout);
            return;
        }
        auto& st = statement(StatementId::UpsertRebuild);
        Use use(st);
        st.bind(1, key);
        st.bind(2, layout);
        st.bindInt64(3, after);
        st.bindInt64(4, step->done);
        st.step();
    });
    // The pages a step wrote are copied into the file here, on the rebuilding connection: a save
    // of another connection would otherwise find the log long and do that work itself.
    if (step)
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return step;
}

void SqliteKeyValueStore::rebuildTerms(const std::string& key, int layout,
                                       const MemberTermsOf& termsOf,
                                       const std::function<void(double)>& written) {
    // Term rows are written once all are known, in the order of the table (term, then member):
    // its tree then fills from left to right and comes out packed, which later searches read
    // faster too.
    struct TermRow {
        std::uint32_t at; // in termTexts
        std::uint32_t size;
        std::uint32_t member;
    };
    std::string termTexts;
    std::vector<std::string> members;
    std::vector<TermRow> termRows;
    auto term = [&](const TermRow& row) {
        return std::string_view(termTexts).substr(row.at, row.size);
    };
    transaction([&] {
        exec(kDropSearchIndexes);
        clearTerms(key);
        auto& search = statement(StatementId::UpsertSearch);
        forEachMember(key, [&](const std::string& name, const std::string& value) {
            const auto terms = termsOf(name, value);
            if (!terms)
                return;
            Use use(search);
            search.bind(1, key);
            search.bind(2, name);
            search.bindInt64(3, terms->rank);
            search.bind(4, terms->summary);
            search.step();
            for (const std::string& text : terms->terms) {
                termRows.push_back({static_cast<std::uint32_t>(termTexts.size()),
                                    static_cast<std::uint32_t>(text.size()),
                                    static_cast<std::uint32_t>(members.size())});
                termTexts += text;
            }
            members.push_back(name);
        });
        std::sort(termRows.begin(), termRows.end(), [&](const TermRow& a, const TermRow& b) {
            if (const int order = term(a).compare(term(b)))
                return order < 0;
            return members[a.member] < members[b.member];
        });
        termRows.erase(std::unique(termRows.begin(), termRows.end(),
                                   [&](const TermRow& a, const TermRow& b) {
                                       return a.member == b.member && term(a) == term(b);
                                   }),
                       termRows.end());
        auto& append = statement(StatementId::AppendTerm);
        Use use(append);
        append.bind(1, key);
        written(0);
        for (std::size_t i = 0; i < termRows.size(); ++i) {
            append.bindStatic(2, term(termRows[i]));
            append.bindStatic(3, members[termRows[i].member]);
            append.step();
            append.rewind();
            if (i % kTermRowsPerStep == kTermRowsPerStep - 1)
                written(kTermRowsShare * double(i + 1) / double(termRows.size()));
        }
        written(kTermRowsShare);
        exec(kCreateSearchIndexes);
        setTermsLayout(key, layout);
        written(1);
    });
}

std::vector<MemberMatch> SqliteKeyValueStore::findMembers(const std::string& key,
                                                          const std::vector<std::string>& prefixes,
                                                          const std::string& exactMember,
                                                          int limit) {
    if (prefixes.empty() || limit <= 0)
        return {};
    // The members of the rarest prefix can be gathered and sorted, at a cost that follows their
    // count; or the members can be read in rank order until enough match, at a cost that follows
    // how many must be read, guessed from how common each prefix is. The cheaper is taken: a
    // rare prefix is gathered, a first letter walked.
    std::size_t rarest = 0;
    int rarestCount = kCountAtMost;
    double sharedBy = 1;
    const double members = std::max<double>(1, estimateSearchRows());
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        const int count = countTerms(key, prefixes[i]);
        sharedBy *= std::min(1.0, count / members);
        if (count < rarestCount) {
            rarestCount = count;
            rarest = i;
        }
    }
    const double walked = sharedBy > 0 ? std::min(members, (limit + 1) / sharedBy) : members;
    const bool byRank = rarestCount >= kCountAtMost || kWalkedPerGathered * walked < rarestCount;
    std::vector<std::string> ordered = prefixes;
    std::swap(ordered[0], ordered[rarest]);
    std::vector<MemberMatch> matches;
    if (!exactMember.empty())
        matches = selectMatches(key, ordered, false, &exactMember, 1);
    for (MemberMatch& match : selectMatches(key, ordered, byRank, nullptr, limit + 1)) {
        if (static_cast<int>(matches.size()) >= limit)
            break;
        if (match.member != exactMember)
            matches.push_back(std::move(match));
    }
    return matches;
}

int SqliteKeyValueStore::countTerms(const std::string& key, const std::string& prefix) {
    auto& st = statement(StatementId::CountTermsFrom);
    Use use(st);
    st.bind(1, key);
    st.bind(2, prefix);
    st.bind(3, prefix + kAfterPrefix);
    st.bind(4, kCountAtMost);
    st.step();
    return st.columnInt(0);
}

std::int64_t SqliteKeyValueStore::estimateSearchRows() {
    auto& st = statement(StatementId::EstimateSearchRows);
    Use use(st);
    st.step();
    return st.columnInt64(0);
}

std::vector<MemberMatch>
SqliteKeyValueStore::selectMatches(const std::string& key, const std::vector<std::string>& prefixes,
                                   bool byRank, const std::string* onlyMember, int limit) {
    const std::string sql = termsQuery::matchStatement(
        prefixes.size(), byRank ? termsQuery::Plan::Walked : termsQuery::Plan::Gathered,
        onlyMember != nullptr);
    Statement st(m_db, sql.c_str());
    st.bind(1, key);
    st.bind(2, limit);
    if (onlyMember)
        st.bind(3, *onlyMember);
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        st.bind(static_cast<int>(4 + 2 * i), prefixes[i]);
        st.bind(static_cast<int>(5 + 2 * i), prefixes[i] + kAfterPrefix);
    }
    std::vector<MemberMatch> matches;
    while (st.step() == SQLITE_ROW)
        matches.push_back({st.column(0), st.column(1)});
    return matches;
}

std::string SqliteKeyValueStore::checkDamage(const std::function<bool()>& stop) {
    sqlite3_progress_handler(
        m_db, kCheckStepsPerLook,
        [](void* stopping) {
            return (*static_cast<const std::function<bool()>*>(stopping))() ? 1 : 0;
        },
        const_cast<std::function<bool()>*>(&stop));
    const std::string sql = "PRAGMA quick_check(" + std::to_string(kDamageLinesAtMost) + ")";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr);
    std::vector<std::string> lines;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            lines.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    const int code = sqlite3_extended_errcode(m_db);
    const std::string message = sqlite3_errmsg(m_db);
    sqlite3_finalize(st);
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    if (rc == SQLITE_DONE) {
        if (lines.size() == 1 && lines.front() == "ok")
            return {};
        std::string found;
        for (const std::string& line : lines)
            found += (found.empty() ? "" : "\n") + line;
        return found;
    }
    // A file too damaged for the check to run is damaged all the same.
    if (isDamagedFile(code))
        return message;
    if ((code & 0xff) != SQLITE_INTERRUPT)
        throw StoreError("quick_check: " + message, code);
    return {};
}

std::optional<std::int64_t> SqliteKeyValueStore::firstReadableRowAfter(std::int64_t after) {
    // Past a damaged page, by ever longer jumps: each look lands on a page further on.
    Statement st(m_db, "SELECT rowid FROM kv_member NOT INDEXED WHERE rowid > ?1 ORDER BY rowid "
                       "LIMIT 1");
    for (int shift = 0; shift < 62; ++shift) {
        const std::int64_t jump = std::int64_t(1) << shift;
        if (after > INT64_MAX - jump)
            break;
        st.reset();
        st.bindInt64(1, after + jump);
        try {
            if (st.step() != SQLITE_ROW)
                return std::nullopt;
            return after + jump;
        } catch (const StoreError& error) {
            if (!isDamagedFile(error.code()))
                throw;
        }
    }
    return std::nullopt;
}

std::size_t SqliteKeyValueStore::forEachReadableMember(const std::string& key,
                                                       const MemberVisitor& member) {
    try {
        if (readHead(key, nullptr) != Head::Split) {
            forEachMember(key, member);
            return 0;
        }
    } catch (const StoreError& error) {
        if (!isDamagedFile(error.code()))
            throw;
        // The head is unreadable: a split key's members are looked for all the same.
        if (!m_splitKeys.count(key))
            return 1;
    }
    // The table in its own order, each damaged page skipped.
    std::unordered_set<std::string> seen;
    Statement rows(m_db, "SELECT rowid, member, value FROM kv_member NOT INDEXED "
                         "WHERE rowid > ?1 AND key = ?2 ORDER BY rowid LIMIT ?3");
    std::vector<std::pair<std::string, std::string>> page;
    std::optional<std::int64_t> after = 0;
    while (after) {
        page.clear();
        rows.reset();
        rows.bindInt64(1, *after);
        rows.bind(2, key);
        rows.bind(3, kMembersPerPage);
        bool ended = false;
        try {
            int read = 0;
            while (rows.step() == SQLITE_ROW) {
                after = rows.columnInt64(0);
                page.emplace_back(rows.column(1), rows.column(2));
                ++read;
            }
            ended = read < kMembersPerPage;
        } catch (const StoreError& error) {
            if (!isDamagedFile(error.code()))
                throw;
            after = firstReadableRowAfter(*after);
        }
        for (auto& [name, value] : page) {
            member(name, value);
            seen.insert(std::move(name));
        }
        if (ended)
            break;
    }
    // The members the key's index names that the table walk did not reach, one by one.
    std::size_t unreadable = 0;
    Statement names(m_db, "SELECT member FROM kv_member WHERE key = ?1 AND member > ?2 "
                          "ORDER BY member LIMIT ?3");
    std::string last;
    std::vector<std::string> missing;
    for (bool more = true; more;) {
        missing.clear();
        names.reset();
        names.bind(1, key);
        names.bind(2, last);
        names.bind(3, kMembersPerPage);
        int read = 0;
        try {
            while (names.step() == SQLITE_ROW) {
                last = names.column(0);
                ++read;
                if (!seen.count(last))
                    missing.push_back(last);
            }
            more = read == kMembersPerPage;
        } catch (const StoreError& error) {
            if (!isDamagedFile(error.code()))
                throw;
            more = false;
        }
        for (const std::string& name : missing) {
            try {
                auto& st = statement(StatementId::SelectMember);
                Use use(st);
                st.bind(1, key);
                st.bind(2, name);
                if (st.step() == SQLITE_ROW)
                    member(name, st.column(0));
            } catch (const StoreError& error) {
                if (!isDamagedFile(error.code()))
                    throw;
                ++unreadable;
            }
        }
    }
    return unreadable;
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
