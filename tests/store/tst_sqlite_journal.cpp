// A journal left beside a closed database is replayed only when it is the database's own.
#include "store/SqliteKeyValueStore.h"
#include "store/StoreHealth.h"
#include "store/UserStore.h"
#include "store/WalSeal.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

using namespace ravelune::store;

namespace {

std::unique_ptr<SqliteKeyValueStore> openStore(const QString& path) {
    return std::make_unique<SqliteKeyValueStore>(path);
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The store's journal as it stands while the store is open, after writing `value`.
QByteArray journalHolding(const QString& path, const std::string& value) {
    auto store = openStore(path);
    store->set("k", value);
    return contents(walPath(path));
}

} // namespace

constexpr QFileDevice::Permissions kOthersOrGroup =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
    QFileDevice::WriteOther;

class TestSqliteJournal : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_workspace = 0;
    QString freshPath(const char* name) {
        return m_dir.filePath(
            QStringLiteral("%1-%2.sqlite3").arg(++m_workspace).arg(QLatin1String(name)));
    }

private Q_SLOTS:
    // Another store's journal, and this store's own from before later saves, are put beside the
    // closed file: neither is replayed, both are kept under another name, the file keeps its
    // value for good.
    void journalFromElsewhereIsSetAsideNotReplayed_data() {
        QTest::addColumn<bool>("fromOtherStore");
        QTest::newRow("another store's journal") << true;
        QTest::newRow("an older journal of the same store") << false;
    }
    void journalFromElsewhereIsSetAsideNotReplayed() {
        QFETCH(bool, fromOtherStore);
        const QString file = freshPath("mine");
        QByteArray journal;
        if (fromOtherStore) {
            journal = journalHolding(freshPath("other"), std::string("other store"));
            openStore(file)->set("k", "mine");
        } else {
            auto store = openStore(file);
            store->set("k", "old");
            journal = contents(walPath(file));
            for (int save = 1; save <= 22; ++save)
                store->set("k", "mine");
        }
        QVERIFY(!journal.isEmpty());
        QVERIFY(!QFile::exists(walPath(file)));
        {
            QFile wal(walPath(file));
            QVERIFY(wal.open(QIODevice::WriteOnly));
            wal.write(journal);
            // Copied in readable by all, as a restore from elsewhere may leave it.
            wal.setPermissions(wal.permissions() | QFileDevice::ReadOther);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^journal not belonging to the database set")));
        {
            // As the program opens it: the health object, which the banner shows, is told.
            StoreHealth health;
            UserStore store(file, {}, health);
            QCOMPARE(*store.get("k"), std::string("mine"));
            QVERIFY(health.setAsideJournalPath().startsWith(walPath(file) +
                                                            QStringLiteral(".ecarte-")));
            QCOMPARE(contents(health.setAsideJournalPath()), journal);
#ifndef Q_OS_WIN
            QCOMPARE(QFile::permissions(health.setAsideJournalPath()) & kOthersOrGroup,
                     QFileDevice::Permissions());
#endif
            store.set("after", "1");
        }
        auto store = openStore(file);
        QCOMPARE(*store->get("k"), std::string("mine"));
        QCOMPARE(*store->get("after"), std::string("1"));
        QVERIFY(store->setAsideJournalPath().isEmpty());
    }

    // The journal of a process killed while writing, its restart included, is the file's own:
    // replayed, nothing set aside.
    void journalOfAKilledProcessIsReplayed_data() {
        QTest::addColumn<int>("saves");
        QTest::newRow("one save") << 1;
        // Past the automatic checkpoint: the journal has restarted with new salts.
        QTest::newRow("after the journal restarted") << 3000;
    }
    void journalOfAKilledProcessIsReplayed() {
        QFETCH(int, saves);
        const QString file = freshPath("killed");
        openStore(file)->set("k", "before");
        const pid_t child = fork();
        if (child == 0) {
            auto store = openStore(file);
            for (int save = 1; save <= saves; ++save)
                store->set("k", "saved " + std::to_string(save));
            _exit(0); // as a killed process: nothing closed, the journal left as it is
        }
        int status = 0;
        waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFile::exists(walPath(file)));
        auto store = openStore(file);
        QCOMPARE(*store->get("k"), "saved " + std::to_string(saves));
        QVERIFY(store->setAsideJournalPath().isEmpty());
    }

    // A journal opened by another connection is live, never judged: a second connection of the
    // same process opens it as it is.
    void journalInUseIsNotJudged() {
        const QString file = freshPath("shared");
        auto first = openStore(file);
        first->set("k", "v");
        QVERIFY(writeWalSeal(file, WalSeal{true, {}}));
        auto second = openStore(file);
        QCOMPARE(*second->get("k"), std::string("v"));
        QVERIFY(second->setAsideJournalPath().isEmpty());
    }

    // Another process holding the file open is seen, so that its live journal is never judged.
    void anotherProcessHoldingTheFileIsSeen() {
        const QString file = freshPath("held");
        openStore(file)->set("k", "v");
        QVERIFY(!openInAnotherProcess(file));
        int opened[2];
        int release[2];
        QVERIFY(pipe(opened) == 0 && pipe(release) == 0);
        const pid_t child = fork();
        if (child == 0) {
            auto store = openStore(file);
            char byte = 1;
            if (write(opened[1], &byte, 1) != 1 || read(release[0], &byte, 1) != 1)
                _exit(2);
            _exit(0);
        }
        char byte = 0;
        QCOMPARE(read(opened[0], &byte, 1), ssize_t(1));
        const bool seen = openInAnotherProcess(file);
        QCOMPARE(write(release[1], &byte, 1), ssize_t(1));
        int status = 0;
        waitpid(child, &status, 0);
        for (int fd : {opened[0], opened[1], release[0], release[1]})
            close(fd);
        QVERIFY(seen);
        QVERIFY(!openInAnotherProcess(file));
    }

    void headerSaltsNeedAValidHeaderAndFrame() {
        const QString file = freshPath("header");
        auto store = openStore(file);
        store->set("k", "v");
        QByteArray head = contents(walPath(file)).left(kWalHeadBytes);
        QVERIFY(walSaltsOfHeader(head).has_value());
        QVERIFY(!walSaltsOfHeader(head.left(kWalHeadBytes - 1)).has_value());
        QByteArray badChecksum = head;
        badChecksum[17] = char(badChecksum[17] ^ 1);
        QVERIFY(!walSaltsOfHeader(badChecksum).has_value());
        QByteArray otherGeneration = head;
        otherGeneration[32 + 8] = char(otherGeneration[32 + 8] ^ 1);
        QVERIFY(!walSaltsOfHeader(otherGeneration).has_value());
    }
};

QTEST_GUILESS_MAIN(TestSqliteJournal)
#include "tst_sqlite_journal.moc"
