#pragma once

#include "store/KeyValueStore.h"
#include "store/WalSeal.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ravelune::store {

class JournalSync;
class TimerScheduler;

// Code of the StoreError refusing a file written by a newer program (an extended "cannot open").
inline constexpr int kStoreFromNewerProgram = 14 | (99 << 8);

// The key-value store in one SQLite file.
//
// WAL journal, never left damaged. With `Sync::OnCommit` a write that returned is on the disk (it
// survives a killed process and a power cut). With `Sync::Deferred` (the interface's connection)
// a write that returned survives a killed process, and a power cut once its JournalSync synced
// the journal, within JournalSync::kDelayMs plus one sync of the disk; the connection's thread
// never waits for the disk, nor for a checkpoint.
// Several processes may share the file (a second window). Opening waits for the others for a
// few seconds; afterwards a write waits for another writer only briefly, so that the window
// never freezes behind a lock: it fails instead, and the caller retries later.
// Keys listed as "split" keep an object value one member per row (with an order column), so
// member reads and writes cost the same whatever the size of the object.
// The file carries the version of its table layout: an older file is brought up to date when
// opened, in one transaction; a file from a newer program is refused, never overwritten.
class SqliteKeyValueStore : public KeyValueStore {
public:
    enum class Access {
        ReadWrite, // creates the file and brings its layout up to date when needed
        ReadOnly,  // every write fails; the file is never changed
        // Read-only for a file on a medium that cannot be written at all (not even the shared
        // memory beside it): reads the file as it is, without locks.
        Frozen,
    };

    enum class Sync {
        OnCommit, // every commit waits for the disk
        Deferred, // commits are synced by a JournalSync, on a thread of its own
    };

    // Opens or creates the database. A file that is not a usable database is moved aside next to
    // itself and a new one is started. Throws StoreError when no database can be opened at all,
    // when the file is newer than this program or when bringing it up to date failed.
    // `syncTimers`: with Sync::Deferred, where the sync's delay is counted (none: the system's
    // clock on the sync thread).
    explicit SqliteKeyValueStore(const QString& path, std::set<std::string> splitKeys = {},
                                 Access access = Access::ReadWrite, Sync sync = Sync::OnCommit,
                                 TimerScheduler* syncTimers = nullptr);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    // Another connection to the file, with the same split keys and access, syncing on commit
    // (connections of workers, which may wait).
    Connect otherConnection() override;
    bool contains(const std::string& key) override;
    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    std::optional<std::string> getMember(const std::string& key,
                                         const std::string& member) override;
    void setMember(const std::string& key, const std::string& member,
                   const std::string& jsonValue) override;
    void addPreviousValue(const std::string& key, const std::string& member,
                          const std::string& jsonValue) override;
    std::vector<PreviousValue> previousValues(const std::string& key,
                                              const std::string& member) override;
    void removePreviousValues(const std::string& key, const std::string& member,
                              const std::vector<std::int64_t>& seqs) override;
    void setStampedMember(const std::string& key, const std::string& member,
                          const std::string& compactJson, const std::string& stamp) override;
    std::optional<std::string> memberStamp(const std::string& key,
                                           const std::string& member) override;
    bool forEachMember(const std::string& key, const MemberVisitor& member) override;
    std::size_t memberCount(const std::string& key) override;
    void setObject(const std::string& key,
                   const std::function<bool(std::string& name, std::string& value)>& next) override;
    void transaction(const std::function<void()>& work) override;
    void setMemberTerms(const std::string& key, const std::string& member,
                        const MemberTerms& terms) override;
    void clearTerms(const std::string& key) override;
    int termsLayout(const std::string& key) override;
    void setTermsLayout(const std::string& key, int layout) override;
    void rebuildTerms(const std::string& key, int layout, const MemberTermsOf& termsOf,
                      const std::function<void(double share)>& written) override;
    void beginTermsRebuild(const std::string& key, int layout) override;
    std::optional<TermsRebuildStep> rebuildTermsStep(const std::string& key, int layout,
                                                     const MemberTermsOf& termsOf,
                                                     int atMost) override;
    std::vector<MemberMatch> findMembers(const std::string& key,
                                         const std::vector<std::string>& prefixes,
                                         const std::string& exactMember, int limit) override;
    // SQLite's quick check: every page read and each tree's structure checked.
    std::string checkDamage(const std::function<bool()>& stop) override;
    // Split keys are read in the table's own order, a damaged part of it skipped; the members
    // the key's index still names are then looked for one by one.
    std::size_t forEachReadableMember(const std::string& key, const MemberVisitor& member) override;

    const QString& path() const { return m_path; }
    Access access() const { return m_access; }
    // What syncs this connection's commits, with Sync::Deferred; none otherwise.
    JournalSync* journalSync() const { return m_journalSync.get(); }
    // Where a damaged file was moved at opening; empty when none was.
    const QString& setAsidePath() const { return m_setAsidePath; }
    // Where a journal that did not belong to the file was moved at opening; empty when none was.
    const QString& setAsideJournalPath() const { return m_setAsideJournalPath; }

    // Ids of the prepared statements, listed with their text in the source file.
    enum class StatementId : int;

private:
    class Statement;
    class InUse;
    enum class Head { Absent, Text, Split };

    // The statement, prepared on first use, bound to the values (?1, ?2… in order) and reset
    // when the result goes out of scope.
    template <typename... Values> InUse use(StatementId id, const Values&... values);
    // Binds and steps the statement once (a write, or a read whose rows are not wanted).
    template <typename... Values> void run(StatementId id, const Values&... values);

    static int onBusy(void* self, int attempt);
    static int onWalCommit(void* self, sqlite3* db, const char* name, int frames);

    void setForeignJournalAside();
    void startSealedJournal();
    void sealJournal();
    std::optional<WalSalts> journalSalts();

    void open();
    void openOrThrow();
    void openOnce();
    void makeSideFilesWritable() const;
    void close();
    void migrate();
    int layoutVersion();
    void exec(const char* sql);
    Statement& statement(StatementId id);
    Head readHead(const std::string& key, std::string* text);
    std::optional<std::int64_t> firstReadableRowAfter(std::int64_t after);
    // The rows of the member table in the table's order, a damaged page skipped.
    void
    walkReadableRows(const std::string& key,
                     const std::function<void(std::string name, const std::string& value)>& row);
    // The members the key's index names that are not among `seen`, read one by one; returns how
    // many could not be read.
    std::size_t readIndexedMembers(const std::string& key,
                                   const std::unordered_set<std::string>& seen,
                                   const MemberVisitor& member);
    void writeSplit(const std::string& key, const std::string& objectText);
    void upsertMember(const std::string& key, const std::string& member, const std::string& value);
    int countTerms(const std::string& key, const std::string& prefix);
    std::int64_t estimateSearchRows();
    std::vector<MemberMatch> selectMatches(const std::string& key,
                                           const std::vector<std::string>& prefixes, bool byRank,
                                           const std::string* onlyMember, int limit);
    [[noreturn]] void fail(const char* what, int code);

    QString m_path;
    QString m_setAsidePath;
    QString m_setAsideJournalPath;
    Access m_access;
    // Counted among this process's writing connections to the file (see close()).
    bool m_countedWriter = false;
    // The journal salts this connection last found in the seal or wrote there.
    std::optional<WalSalts> m_sealedSalts;
    std::unique_ptr<JournalSync> m_journalSync;
    // While opening, the journal is sealed at once even with a deferred sync: a journal started
    // by this opening must be named before any edit of the user reaches it.
    bool m_opening = false;
    // How long a lock held by another connection is waited for, and since when it is.
    int m_waitBudgetMs;
    qint64 m_busySinceMs = 0;
    // When a write last gave up on a lock, until a write succeeds; 0 when none did.
    qint64 m_lockedAtMs = 0;
    std::set<std::string> m_splitKeys;
    sqlite3* m_db = nullptr;
    std::vector<std::unique_ptr<Statement>> m_statements;
    int m_transactionDepth = 0;
};

} // namespace ravelune::store
