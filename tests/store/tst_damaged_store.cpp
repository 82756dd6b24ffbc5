// A page of the file overwritten: the damage is found, and a backup still saves every record that
// can be read and says how many could not.
#include "rules/Json.h"
#include "store/BackupFile.h"
#include "store/IntegrityCheck.h"
#include "store/SqliteKeyValueStore.h"
#include "store/StoreHealth.h"
#include "store/StoreKeys.h"
#include "store/UserStore.h"

#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace ravelune;
using namespace ravelune::store;

namespace {

// At over 900 bytes a record the table spans hundreds of pages, so that one overwritten page costs
// only a small part of the records.
constexpr int kContrats = 3000;
// Must equal the page size of the database file: overwritePage() turns a page number into an
// offset with it and does not ask SQLite.
constexpr int kPageSize = 4096;

std::unique_ptr<SqliteKeyValueStore> openStore(const QString& path) {
    return std::make_unique<SqliteKeyValueStore>(path, std::set<std::string>{keys::contrats});
}

// The text depends on n alone, so a test can rebuild the expected record from its name: 27 gives
// the ref "R27" and a comment of 900 times 'b', since 27 % 26 is 1.
std::string recordOf(int n) {
    return R"({"ref":"R)" + std::to_string(n) + R"(","data":{"commentaire":")" +
           std::string(900, char('a' + n % 26)) + R"("},"version":1})";
}

// The store is closed on return, which lets the tests overwrite the file with no connection of
// this process holding it.
void fill(const QString& path) {
    auto store = openStore(path);
    store->set(keys::config, R"({"ravelune":{"hamon":{"jours":33}}})");
    store->transaction([&] {
        for (int n = 0; n < kContrats; ++n)
            store->setMember(keys::contrats, "R" + std::to_string(n), recordOf(n));
    });
}

// A page in the middle of the pages of a table or index, as SQLite's page statistics list them.
int middlePageOf(const QString& path, const char* tree) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::vector<int> pages;
    // dbstat exists only in a SQLite compiled with it. Without it the prepare fails, the list
    // stays empty and the result is 0, which is no page, as SQLite numbers them from 1. Only
    // leaves are listed: losing an interior page would cut off all the leaves under it.
    if (sqlite3_prepare_v2(db,
                           "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' "
                           "ORDER BY pageno",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, tree, -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            pages.push_back(sqlite3_column_int(st, 0));
    }
    // The statement goes first, as sqlite3_close() refuses a connection that still has one.
    // Finalizing the null left by a failed prepare does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return pages.empty() ? 0 : pages[pages.size() / 2];
}

// Pages count from 1, so page 3 starts at byte 8192. The file keeps its length, as the noise
// covers exactly one page.
bool overwritePage(const QString& path, int page) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(page - 1) * kPageSize))
        return false;
    // Seeded with the page number, so the same page gets the same noise on every run.
    QRandomGenerator rng(page);
    QByteArray noise(kPageSize, '\0');
    for (char& byte : noise)
        byte = char(rng.bounded(256));
    return file.write(noise) == kPageSize;
}

// The contracts of a backup file, by name.
std::map<std::string, std::string> contratsOf(const QString& backup) {
    QFile file(backup);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A file that cannot be opened or parsed gives an empty map. Values are dumped again in
    // compact form, so that spacing in the backup plays no part in comparisons.
    const std::optional<Json> parsed = parseJson(file.readAll().toStdString());
    std::map<std::string, std::string> contrats;
    if (parsed && parsed->contains(keys::contrats))
        for (const auto& [name, value] : (*parsed)[keys::contrats].items())
            contrats[name] = dumpCompact(value);
    return contrats;
}

} // namespace

class TestDamagedStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Raised before each use, so that each test and data row works on files of its own in the
    // shared folder; a backup takes the number of its store.
    int m_workspace = 0;

private Q_SLOTS:
    void damagedPageIsFoundAndTheBackupSavesWhatCanBeRead_data() {
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<bool>("recordsLost");
        // The records' own pages: those on the page are lost, and counted.
        QTest::newRow("a page of the records") << QByteArray("kv_member") << true;
        // A page of their order: every record can still be read.
        QTest::newRow("a page of their order") << QByteArray("kv_member_order") << false;
    }
    void damagedPageIsFoundAndTheBackupSavesWhatCanBeRead() {
        QFETCH(QByteArray, tree);
        QFETCH(bool, recordsLost);
        const QString file = m_dir.filePath(QStringLiteral("store-%1.sqlite3").arg(++m_workspace));
        fill(file);
        const int page = middlePageOf(file, tree.constData());
        if (page == 0)
            QSKIP("SQLite is built without its page statistics");
        QVERIFY(overwritePage(file, page));

        // Opened only after the overwriting, so that the page comes from the file and not from a
        // cache filled earlier.
        auto store = openStore(file);
        const std::string damage = store->checkDamage([] { return false; });
        QVERIFY2(!damage.empty(), "the damage was not found");

        const QString backup = m_dir.filePath(QStringLiteral("backup-%1.json").arg(m_workspace));
        std::size_t unreadable = 0;
        // Expected for both rows: QtTest fails the test if the warning does not come, even where
        // no record is lost.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^backup: the store could not be read through")));
        QVERIFY(exportBackup(*store, backup, {}, &unreadable));
        const auto contrats = contratsOf(backup);
        // No record may vanish silently: if 4 were unreadable, exactly 2996 must be in the backup.
        QCOMPARE(contrats.size() + unreadable, std::size_t(kContrats));
        QCOMPARE(unreadable > 0, recordsLost);
        // The number after the "R" rebuilds the original record, which goes through the same parse
        // and dump as the saved one.
        for (const auto& [name, value] : contrats)
            QCOMPARE(value, dumpCompact(*parseJson(recordOf(std::stoi(name.substr(1))))));
        // A backup with records missing must still pass as a valid one.
        QFile written(backup);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(checkBackup(written).has_value());
    }

    void soundStoreExportsInOrderWithNothingUnreadable() {
        const QString file = m_dir.filePath(QStringLiteral("store-%1.sqlite3").arg(++m_workspace));
        fill(file);
        auto store = openStore(file);
        QVERIFY(store->checkDamage([] { return false; }).empty());
        // Starts away from 0, so that the comparison below shows the export wrote the count
        // itself.
        std::size_t unreadable = 7;
        const QString backup = m_dir.filePath(QStringLiteral("backup-%1.json").arg(m_workspace));
        QVERIFY(exportBackup(*store, backup, {}, &unreadable));
        QCOMPARE(unreadable, std::size_t(0));
        QCOMPARE(contratsOf(backup).size(), std::size_t(kContrats));
    }

    // In the background, over a connection of its own: the health object hears of the damage.
    void backgroundCheckTellsTheHealth() {
        const QString file = m_dir.filePath(QStringLiteral("store-%1.sqlite3").arg(++m_workspace));
        fill(file);
        QVERIFY(overwritePage(file, middlePageOf(file, "kv_member")));
        // Declared in this order so that the check is destroyed before the store and the health
        // object it refers to.
        StoreHealth health;
        UserStore store(file, {keys::contrats}, health);
        IntegrityCheck check(store, health);
        QEventLoop loop;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^the database is damaged")));
        // The callback ends the loop, so health is read only once the check has finished.
        check.start([&] { loop.quit(); });
        loop.exec();
        QVERIFY(health.damaged());
        // Matches "Page" and "page" alike.
        QVERIFY(health.damage().contains(QStringLiteral("age")));
    }

    // A check still running when its owner goes is stopped, not waited for to its end.
    void runningCheckStopsWithItsOwner() {
        const QString file = m_dir.filePath(QStringLiteral("store-%1.sqlite3").arg(++m_workspace));
        fill(file);
        StoreHealth health;
        UserStore store(file, {keys::contrats}, health);
        // Declared outside the block, since the callback holds a reference to it.
        bool told = false;
        {
            IntegrityCheck check(store, health);
            check.start([&] { told = true; });
        }
        // Delivers whatever was still queued when the check was destroyed: a late callback would
        // set told here.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!told);
        QVERIFY(!health.damaged());
    }
};

QTEST_GUILESS_MAIN(TestDamagedStore)
#include "tst_damaged_store.moc"
