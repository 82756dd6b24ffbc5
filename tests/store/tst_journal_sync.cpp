// The interface's connection commits without waiting for the disk; its JournalSync syncs the
// journal within a bounded delay, checkpoints it and seals a restarted journal, on a thread of
// its own.
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "store/JournalSync.h"
#include "store/SqliteKeyValueStore.h"
#include "store/StoreError.h"
#include "store/WalSeal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune::store;
using namespace ravelune::testing;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files of the database as they stand now, journal and seal included, copied under another
// name.
QString copyOf(const QString& path, const QString& to) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-walseal")})
        QFile::copy(path + suffix, to + suffix);
    return to;
}

// What the database file alone, as a power cut would leave it without any journal, holds under
// the key; none when it cannot even be read (its tables are still in the journal).
std::optional<std::string> inFileAlone(const QString& path, const QString& copy,
                                       const std::string& key) {
    QFile::remove(copy);
    QFile::copy(path, copy);
    try {
        return SqliteKeyValueStore(copy, {}, SqliteKeyValueStore::Access::ReadOnly).get(key);
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

// About one page of the database per value, so that frames add up quickly.
std::string pageSizedValue(int n) {
    return '"' + std::string(3000, char('a' + n % 26)) + std::to_string(n) + '"';
}

} // namespace

class TestJournalSync : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_workspace = 0;
    QString freshPath(const char* name) {
        return m_dir.filePath(
            QStringLiteral("%1-%2.sqlite3").arg(++m_workspace).arg(QLatin1String(name)));
    }

    // A deferred store whose opening was synced already, so that each test starts from rest.
    std::unique_ptr<SqliteKeyValueStore> openAtRest(const QString& path,
                                                    ManualTimerScheduler& timers) {
        auto store = std::make_unique<SqliteKeyValueStore>(
            path, std::set<std::string>{}, SqliteKeyValueStore::Access::ReadWrite,
            SqliteKeyValueStore::Sync::Deferred, &timers);
        timers.advance(JournalSync::kDelayMs);
        store->journalSync()->waitIdle();
        return store;
    }

private Q_SLOTS:
    // However many writes come before the delay ends, the first one schedules the sync within
    // the delay, no later one pushes it back, and one sync covers them all; a copy of the files
    // taken after it holds every write.
    void writesAreSyncedWithinTheDelay_data() {
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("msBetween");
        QTest::newRow("one write") << 1 << 0;
        QTest::newRow("typing through the delay") << 8 << 20;
    }
    void writesAreSyncedWithinTheDelay() {
        QFETCH(int, writes);
        QFETCH(int, msBetween);
        ManualClock clock;
        ManualTimerScheduler timers(clock);
        const QString path = freshPath("delay");
        auto store = openAtRest(path, timers);
        JournalSync& sync = *store->journalSync();
        const int before = sync.syncsDone();
        QCOMPARE(timers.pendingCount(), 0);

        qint64 sinceFirst = 0;
        for (int i = 0; i < writes; ++i) {
            store->set("k", std::to_string(i));
            QCOMPARE(timers.pendingCount(), 1);
            QVERIFY(timers.nextDueIn() + sinceFirst <= JournalSync::kDelayMs);
            if (msBetween > 0 && i + 1 < writes) {
                timers.advance(msBetween);
                sinceFirst += msBetween;
            }
        }
        QCOMPARE(sync.syncsDone(), before);
        timers.advance(JournalSync::kDelayMs - sinceFirst);
        sync.waitIdle();
        QCOMPARE(sync.syncsDone(), before + 1);
        QCOMPARE(timers.pendingCount(), 0);

        const QString copy =
            copyOf(path, m_dir.filePath(QStringLiteral("copy-%1").arg(m_workspace)));
        SqliteKeyValueStore reopened(copy);
        QCOMPARE(reopened.get("k"), std::optional<std::string>(std::to_string(writes - 1)));
    }

    // Checkpoints leave the interface's connection: until its sync runs, the database file alone
    // does not hold the writes, however full the journal; the sync then copies them into it.
    void fullJournalIsCheckpointedBySync() {
        ManualClock clock;
        ManualTimerScheduler timers(clock);
        const QString path = freshPath("checkpoint");
        auto store = openAtRest(path, timers);
        JournalSync& sync = *store->journalSync();
        const int values = JournalSync::kCheckpointFrames + 100;
        for (int i = 0; i < values; ++i)
            store->set("k" + std::to_string(i), pageSizedValue(i));
        const std::string last = "k" + std::to_string(values - 1);
        const QString copy = m_dir.filePath(QStringLiteral("file-alone"));
        QCOMPARE(inFileAlone(path, copy, last), std::nullopt);
        QCOMPARE(sync.checkpointsDone(), 0);

        timers.advance(JournalSync::kDelayMs);
        sync.waitIdle();
        QCOMPARE(sync.checkpointsDone(), 1);
        QCOMPARE(inFileAlone(path, copy, last),
                 std::optional<std::string>(pageSizedValue(values - 1)));
    }

    // Writes that never pause, with no timer firing, still leave a journal of bounded size: past
    // kWaitFrames the writer waits for a checkpoint, and the journal starts again.
    void writesWithoutPauseKeepTheJournalBounded() {
        ManualClock clock;
        ManualTimerScheduler timers(clock);
        const QString path = freshPath("bounded");
        auto store = openAtRest(path, timers);
        for (int i = 0; i < 2 * JournalSync::kWaitFrames; ++i)
            store->set("k" + std::to_string(i % 500), pageSizedValue(i));
        QVERIFY(store->journalSync()->checkpointsDone() >= 1);
        constexpr qint64 kFrameBytes = 4096 + 24;
        QVERIFY(QFileInfo(walPath(path)).size() <=
                (JournalSync::kWaitFrames + JournalSync::kCheckpointFrames) * kFrameBytes);
    }

    // After a checkpoint the next write starts the journal again with new salts: the sync writes
    // them into the seal, so the journal stays the file's own at the next opening.
    void restartedJournalIsSealedBySync() {
        ManualClock clock;
        ManualTimerScheduler timers(clock);
        const QString path = freshPath("seal");
        auto store = openAtRest(path, timers);
        JournalSync& sync = *store->journalSync();
        for (int i = 0; i < JournalSync::kCheckpointFrames + 100; ++i)
            store->set("k" + std::to_string(i), pageSizedValue(i));
        timers.advance(JournalSync::kDelayMs);
        sync.waitIdle();
        QCOMPARE(sync.checkpointsDone(), 1);

        const std::optional<WalSeal> sealBefore = readWalSeal(path);
        store->set("after", "1");
        const auto salts = walSaltsOfHeader(contents(walPath(path)).left(kWalHeadBytes));
        QVERIFY(salts);
        QVERIFY(sealBefore && sealBefore->salts != *salts);
        timers.advance(JournalSync::kDelayMs);
        sync.waitIdle();
        QCOMPARE(readWalSeal(path), std::optional<WalSeal>(WalSeal{false, *salts}));
        QVERIFY(walBelongs(path));
    }

    // Closing syncs what was not synced yet; the closed file then holds every write alone.
    void closingSyncsWhatIsPending() {
        ManualClock clock;
        ManualTimerScheduler timers(clock);
        const QString path = freshPath("close");
        {
            auto store = openAtRest(path, timers);
            store->set("k", "42");
            QCOMPARE(timers.pendingCount(), 1);
        }
        QVERIFY(!QFile::exists(walPath(path)));
        QCOMPARE(readWalSeal(path), std::optional<WalSeal>(WalSeal{true, {}}));
        SqliteKeyValueStore reopened(path);
        QCOMPARE(reopened.get("k"), std::optional<std::string>("42"));
    }
};

QTEST_GUILESS_MAIN(TestJournalSync)
#include "tst_journal_sync.moc"
