/*
 * Exercises the SQLite-backed key-value store on real files in a temporary folder: plain text
 * keys, one key whose members can be written singly, transactions, older layouts, damaged files
 * and processes competing for a file. Helpers prepare and inspect files through raw SQLite
 * connections that bypass the store, so its results are checked independently. Randomized tests
 * apply the same operations to an in-memory store and compare what both read back. The tests share
 * one directory and stay independent by using different file names. Forked children open their own
 * connections, because an SQLite connection must not be carried across a fork.
 */
#include "store/ContratStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/LocalStores.h"
#include "store/MemoryKeyValueStore.h"
#include "store/SqliteKeyValueStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ravelune;
using namespace ravelune::store;

namespace {

constexpr char kMap[] = "ravelune_portable_contrats_v1";
// The table layout this build writes.
constexpr int kLayoutVersion = 5;

// Only kMap is named as a split key, so any other key used with this store, such as "other" or
// "k", goes through the plain path.
std::unique_ptr<SqliteKeyValueStore> openStore(const QString& path) {
    return std::make_unique<SqliteKeyValueStore>(path, std::set<std::string>{kMap});
}

// The value as a reader sees it: JSON compared after parsing, anything else as text.
std::optional<std::string> logical(const std::optional<std::string>& text) {
    // An absent value stays absent instead of becoming an empty text, so a comparison still tells
    // a missing key from one that holds "".
    if (!text)
        return std::nullopt;
    if (auto parsed = parseJson(*text))
        return dumpCompact(*parsed);
    return text;
}

bool integrityOk(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    const bool ok = sqlite3_step(st) == SQLITE_ROW &&
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

// QVERIFY2 returns from this helper alone: a failed statement marks the test as failed, but the
// calling test function goes on. That is also why the message is copied and the connection closed
// before the check.
void execRaw(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// Layout version, table definitions and every row, as text.
QStringList describe(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList lines;
    // Appends one line for each row to the shared list, cells joined by a bar. A NULL cell arrives
    // as a null pointer, which QString::fromUtf8 turns into an empty text.
    auto collect = [&](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cells << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            lines << cells.join(u'|');
        }
        sqlite3_finalize(st);
    };
    collect(QStringLiteral("PRAGMA user_version"));
    QStringList tables;
    {
        // The table names are collected into the same list as everything else, so the position
        // before the query is kept and the new tail copied out. The names remain in the result
        // too.
        const int before = int(lines.size());
        collect(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        tables = lines.mid(before);
    }
    collect(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    // Sorting on the first two columns gives rows a fixed order, which lets two descriptions of
    // the same file be compared line by line. The query relies on a table having at least two
    // columns.
    for (const QString& table : tables)
        collect(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2").arg(table));
    sqlite3_close(db);
    return lines;
}

// The layout earlier builds wrote, with a text value and a split map.
constexpr char kEarlierLayout[] = R"sql(
CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT, split INTEGER NOT NULL DEFAULT 0);
CREATE TABLE kv_member (key TEXT NOT NULL, member TEXT NOT NULL, seq INTEGER NOT NULL,
  value TEXT NOT NULL, PRIMARY KEY (key, member));
CREATE INDEX kv_member_order ON kv_member (key, seq);
INSERT INTO kv VALUES ('k', 'valeur é', 0), ('ravelune_portable_contrats_v1', NULL, 1);
INSERT INTO kv_member VALUES ('ravelune_portable_contrats_v1', 'B', 1, '{"v":1}'),
  ('ravelune_portable_contrats_v1', 'A', 2, '{"v":2}');
)sql";

// Whatever the draw, the text is valid JSON, since randomWholeValue splices it unquoted into a
// larger object. The cases cover a number, an object, a string with escapes and accents, null, and
// an array holding an object whose members are not in alphabetical order.
std::string randomValue(QRandomGenerator& rng) {
    switch (rng.bounded(5)) {
    case 0:
        return std::to_string(rng.bounded(1000));
    case 1:
        return R"({"data":{"periodes":[{"debut":"01/02/2024"}]},"version":)" +
               std::to_string(rng.bounded(9)) + "}";
    case 2:
        return R"("texte \"cité\" é")";
    case 3:
        return "null";
    default:
        return R"([1,{"b":2,"a":1}])";
    }
}

// Mixes objects with texts that have no members to split: an array and broken JSON. The white
// space case splices names[0] and names[1] in unescaped, so those two must need no escaping in
// JSON. With AB123 and MOT1 it reads as {"AB123":2,"MOT1":{"x":[]}} once parsed.
std::string randomWholeValue(QRandomGenerator& rng, const std::vector<std::string>& names) {
    switch (rng.bounded(6)) {
    case 0:
        return "{}";
    case 1:
        return "[1,2]";
    case 2:
        return "{pas du json";
    case 3: // white space and a repeated member: the first place and the last value are kept
        return "{ \"" + names[0] + "\" : 1 ,\n \"" + names[1] + "\":{\"x\": [ ] }, \"" + names[0] +
               "\":2 }";
    default: {
        // Builds zero to three members. Names go through dumpCompact because one of them contains
        // a quote, and the same name may be drawn twice, which gives more repeated members.
        std::string text = "{";
        const int count = int(rng.bounded(4));
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + dumpCompact(Json(names[rng.bounded(int(names.size()))])) +
                    ":" + randomValue(rng);
        return text + "}";
    }
    }
}

// Runs the work in this process and in a forked one at the same moment; the errors each one met
// (empty when none), this process's first.
std::pair<std::string, std::string> inTwoProcesses(const std::function<std::string()>& work) {
    // The pipe carries the child's error text back, as memory is no longer shared after the fork.
    // The work must open its own database inside the call, so that neither process uses a
    // connection made by the other.
    int fds[2];
    if (pipe(fds) != 0)
        return {"pipe failed", {}};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::string error = work();
        if (!error.empty() && write(fds[1], error.data(), error.size()) < 0)
            _exit(2);
        // _exit skips destructors and exit handlers. A normal return would let the child carry on
        // with the remaining tests and delete the temporary directory the parent is still using.
        _exit(error.empty() ? 0 : 1);
    }
    // The parent must drop its copy of the writing end: while it stays open, the read below would
    // wait forever on a child that succeeded and wrote nothing.
    close(fds[1]);
    const std::string error = work();
    int status = 0;
    waitpid(child, &status, 0);
    // At most 255 bytes of the message are kept. The child can finish before anything is read,
    // because a short message fits in the pipe's buffer.
    char childError[256] = {};
    const auto size = read(fds[0], childError, sizeof childError - 1);
    close(fds[0]);
    std::string other = size > 0 ? std::string(childError, std::size_t(size)) : std::string();
    // A child that crashed, or whose write to the pipe failed, leaves no text behind. Its exit
    // status is then the only sign, so it is turned into an error here and not taken for success.
    if (other.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        other = "ended abnormally";
    return {error, other};
}

} // namespace

class TestSqliteStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The directory lives as long as the test object, so files outlast the test function that made
    // them. A new test needs a name that no other uses, data row tags included.
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

private Q_SLOTS:
    void textValuesUnderExactKeys() {
        auto store = openStore(path("plain.sqlite3"));
        QVERIFY(!store->get("velmar_theme"));
        store->set("velmar_theme", "dark");
        store->set("Velmar_theme", "light");
        QCOMPARE(*store->get("velmar_theme"), std::string("dark"));
        // An empty text is a stored value, not a removal: get returns it and contains stays true
        // until remove is called. The key with the capital V is untouched throughout, which shows
        // that keys differ by case.
        store->set("velmar_theme", "");
        QCOMPARE(*store->get("velmar_theme"), std::string());
        QVERIFY(store->contains("velmar_theme"));
        store->remove("velmar_theme");
        QVERIFY(!store->contains("velmar_theme"));
        QCOMPARE(*store->get("Velmar_theme"), std::string("light"));
    }

    void valuesSurviveReopening() {
        {
            auto store = openStore(path("reopen.sqlite3"));
            store->set(kMap, R"({"B":{"v":1},"A":{"v":2}})");
            store->setMember(kMap, "C", R"({"v":3})");
            store->set("k", "valeur é");
        }
        auto store = openStore(path("reopen.sqlite3"));
        // Members come back in the order they were first written, B, A, then the added C, and not
        // sorted by name. The inner scope closed the first store, so this is read from the file.
        QCOMPARE(*store->get(kMap), std::string(R"({"B":{"v":1},"A":{"v":2},"C":{"v":3}})"));
        QCOMPARE(*store->get("k"), std::string("valeur é"));
    }

    // Member writes on the split map must read exactly like whole-map read-modify-write.
    void memberWritesEquivalentToWholeMapRewrite() {
        auto sqlite = openStore(path("equivalence.sqlite3"));
        MemoryKeyValueStore reference;
        // The fixed seed makes a failing sequence repeat exactly. Adding or reordering a draw
        // changes all the steps that follow it.
        QRandomGenerator rng(20261215);
        const std::vector<std::string> names{"AB123", "MOT1", "ÉLAN", "a\"b", "X Y", "Z"};
        QStringList mismatches;
        // Differences are gathered in a list because a QCOMPARE inside a lambda would return from
        // the lambda alone and let the steps run on.
        auto compare = [&](int step, const char* what, const auto& actual, const auto& expected) {
            if (actual != expected)
                mismatches << QStringLiteral("step %1: %2").arg(step).arg(QLatin1String(what));
        };
        auto randomStep = [&](int step) {
            const std::string key = rng.bounded(4) == 0 ? "other" : kMap;
            const std::string name = names[rng.bounded(int(names.size()))];
            // Of ten draws, six write a member, two replace the whole value and one removes the
            // key. The last one works on previous values, adding in two cases out of three and
            // removing in the third.
            const int op = int(rng.bounded(10));
            if (op < 6) {
                const std::string value = randomValue(rng);
                sqlite->setMember(key, name, value);
                reference.setMember(key, name, value);
            } else if (op < 8) {
                const std::string whole = randomWholeValue(rng, names);
                sqlite->set(key, whole);
                reference.set(key, whole);
            } else if (op == 8) {
                sqlite->remove(key);
                reference.remove(key);
            } else if (rng.bounded(3) != 0) {
                const std::string value = randomValue(rng);
                sqlite->addPreviousValue(key, name, value);
                reference.addPreviousValue(key, name, value);
            } else {
                // Drops some kept values, the newest among them now and then, so that places
                // are numbered again after a removal.
                std::vector<std::int64_t> seqs;
                for (const PreviousValue& kept : reference.previousValues(key, name)) {
                    if (rng.bounded(2) == 0)
                        seqs.push_back(kept.seq);
                }
                // This number is added whatever was picked above, so the list passed to both
                // stores is never empty.
                seqs.push_back(1000);
                sqlite->removePreviousValues(key, name, seqs);
                reference.removePreviousValues(key, name, seqs);
            }
            compare(step, "previous", sqlite->previousValues(key, name),
                    reference.previousValues(key, name));
            compare(step, "contains", sqlite->contains(key), reference.contains(key));
            compare(step, "member", sqlite->getMember(key, name), reference.getMember(key, name));
            // Whole values are compared after parsing, so spacing may differ between the two
            // stores. The member comparison above has no such allowance: the texts must be
            // identical.
            compare(step, "whole", logical(sqlite->get(key)), logical(reference.get(key)));
        };
        // Chunks of steps share one commit: syncing the file at every step would only add time.
        for (int chunk = 0; chunk < 10; ++chunk) {
            // Each chunk covers 300 consecutive steps, so chunk 3 runs steps 900 to 1199 and the
            // ten together make 3000. Reads inside a chunk must therefore see writes that are not
            // committed yet.
            sqlite->transaction([&] {
                for (int step = chunk * 300; step < (chunk + 1) * 300; ++step)
                    randomStep(step);
            });
        }
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 5).join(u'\n')));
    }

    // Whole objects written member by member and walked back, past a page of members, on the
    // split key and on a plain one.
    void objectWritesAndWalksMatchTheReference() {
        auto sqlite = openStore(path("objects.sqlite3"));
        MemoryKeyValueStore reference;
        using Members = std::vector<std::pair<std::string, std::string>>;
        // Pairs go into a vector and not a map, so that comparing two walks checks the order of
        // the members as well as their content.
        auto walk = [](KeyValueStore& store, const std::string& key) {
            Members members;
            store.forEachMember(key, [&](const std::string& name, const std::string& value) {
                members.emplace_back(name, value);
            });
            return members;
        };
        for (const std::string& key : {std::string(kMap), std::string("other")}) {
            for (KeyValueStore* store : {static_cast<KeyValueStore*>(sqlite.get()),
                                         static_cast<KeyValueStore*>(&reference)}) {
                int i = 0;
                // At i = 99 the name is R49, already given at i = 49, so R49 should keep its early
                // place and read {"n":99}. The callback returns true for i from 0 to 599 and false
                // at 600.
                store->setObject(key, [&](std::string& name, std::string& value) {
                    // Every hundredth name comes again: the later value takes the first place.
                    name = "R" + std::to_string(i % 100 == 99 ? i / 2 : i);
                    value = R"({"n":)" + std::to_string(i) + "}";
                    return ++i <= 600;
                });
            }
            QCOMPARE(sqlite->memberCount(key), reference.memberCount(key));
            QVERIFY(walk(*sqlite, key) == walk(reference, key));
            QCOMPARE(logical(sqlite->get(key)), logical(reference.get(key)));
            const auto before = sqlite->get(key);
            // The callback fails after it has filled in a name. The error must reach the caller,
            // and the object written above must still be there in full, not emptied or partly
            // replaced.
            QVERIFY_THROWS_EXCEPTION(StoreError,
                                     sqlite->setObject(key, [](std::string& name, std::string&) {
                                         name = "X";
                                         throw StoreError("refused", 13);
                                         return true;
                                     }));
            QCOMPARE(sqlite->get(key), before);
        }
        QVERIFY(!sqlite->forEachMember("absent", [](const std::string&, const std::string&) {}));
    }

    void failedTransactionUndoesItsWrites() {
        auto store = openStore(path("rollback.sqlite3"));
        store->set("a", "1");
        // The exception has to pass through transaction unchanged while both writes are undone.
        // One had replaced an existing value and the other had created a key, so the checks expect
        // the old "1" and no kMap at all.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store->transaction([&] {
            store->set("a", "2");
            store->setMember(kMap, "R", "1");
            throw std::runtime_error("abandon");
        }));
        QCOMPARE(*store->get("a"), std::string("1"));
        QVERIFY(!store->contains(kMap));
    }

    void damagedFileIsSetAsideNotDeleted() {
        const QString file = path("damaged.sqlite3");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }
        // The expectation must be set before the store is opened, since the warning comes during
        // opening. Qt also fails the test if the announced message does not arrive.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^unreadable database set aside")));
        auto store = openStore(file);
        QVERIFY(!store->setAsidePath().isEmpty());
        QFile aside(store->setAsidePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray(8192, 'x'));
        store->set("k", "v");
        QCOMPARE(*store->get("k"), std::string("v"));
    }

    void earlierFilesOpenWithTheirData_data() {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<bool>("holdsData");
        QTest::newRow("first layout")
            << QByteArray(kEarlierLayout).append("PRAGMA user_version = 1;") << true;
        // An earlier build stopped between creating the tables and writing the version.
        QTest::newRow("tables without a version") << QByteArray(kEarlierLayout) << true;
        QTest::newRow("empty file") << QByteArray("PRAGMA user_version = 0;") << false;
    }

    void earlierFilesOpenWithTheirData() {
        QFETCH(QByteArray, setup);
        QFETCH(bool, holdsData);
        // The row's tag doubles as the file name, which gives each row its own file.
        const QString file = path(QTest::currentDataTag());
        execRaw(file, setup.constData());
        {
            auto store = openStore(file);
            if (holdsData) {
                QCOMPARE(*store->get("k"), std::string("valeur é"));
                // B precedes A because their seq values are 1 and 2. Reading the rows by primary
                // key would give A first, so this catches a migration that loses the order.
                QCOMPARE(*store->get(kMap), std::string(R"({"B":{"v":1},"A":{"v":2}})"));
            }
            store->setMember(kMap, "C", R"({"v":3})");
            QCOMPARE(*store->getMember(kMap, "C"), std::string(R"({"v":3})"));
        }
        // The first line of the description is user_version. The store is closed by then, and the
        // file must carry the current version whichever layout it started from.
        QCOMPARE(describe(file).value(0), QString::number(kLayoutVersion));
    }

    // Another process may be writing while this one opens an up-to-date file.
    void openingAnUpToDateFileWaitsForNoWriter() {
        const QString file = path("busy.sqlite3");
        // The temporary store is destroyed at the end of this statement, leaving a file with the
        // current layout and no connection open on it.
        openStore(file)->set("k", "v");
        sqlite3* writer = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &writer, SQLITE_OPEN_READWRITE,
                        nullptr);
        // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write, so the
        // lock is held during the whole opening below.
        QCOMPARE(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        // A write at opening would wait for the lock, then fail.
        std::unique_ptr<SqliteKeyValueStore> store;
        QVERIFY_THROWS_NO_EXCEPTION(store = openStore(file));
        QCOMPARE(*store->get("k"), std::string("v"));
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
    }

    void fileThatCannotBeBroughtUpToDateIsLeftAsItWas_data() {
        QTest::addColumn<QByteArray>("setup");
        // Version 6 is one above kLayoutVersion. When that constant is raised, this row must move
        // up with it, or the file would no longer count as newer.
        QTest::newRow("newer layout")
            << QByteArray(kEarlierLayout).append("PRAGMA user_version = 6;");
        QTest::newRow("negative version")
            << QByteArray(kEarlierLayout).append("PRAGMA user_version = -1;");
        // Bringing this one up to date creates a table, then fails on the index.
        QTest::newRow("failing migration")
            << QByteArray("CREATE TABLE kv_member (key TEXT, member TEXT, value TEXT);"
                          "INSERT INTO kv_member VALUES ('m', 'A', '1');");
    }

    void fileThatCannotBeBroughtUpToDateIsLeftAsItWas() {
        QFETCH(QByteArray, setup);
        const QString file = path(QTest::currentDataTag());
        execRaw(file, setup.constData());
        const QStringList before = describe(file);
        QVERIFY_THROWS_EXCEPTION(StoreError, openStore(file));
        // Not set aside either.
        QCOMPARE(QDir(m_dir.path()).entryList({QLatin1String(QTest::currentDataTag()) + u'*'}),
                 QStringList{QLatin1String(QTest::currentDataTag())});
        // Version, definitions and rows are all compared, so a table created before the migration
        // failed must have been rolled back.
        QCOMPARE(describe(file), before);
    }

    void unopenableLocationThrows() {
        // /proc is managed by the kernel and does not let ordinary directories be created, so
        // opening fails whatever rights the test runs with.
        QVERIFY_THROWS_EXCEPTION(StoreError, openStore(QStringLiteral("/proc/ravelune/x.sqlite3")));
    }

    // A write that returned is there after SIGKILL at any moment, and the file stays sound.
    void acknowledgedWritesSurviveKill() {
        QRandomGenerator rng(42);
        const QString file = path("kill.sqlite3");
        for (int run = 0; run < 12; ++run) {
            int fds[2];
            QVERIFY(pipe(fds) == 0);
            const pid_t child = fork();
            if (child == 0) {
                close(fds[0]);
                auto store = openStore(file);
                // The same file serves all twelve runs, and each starts its numbers higher: run 3
                // begins at 300000. A value left by an earlier run is thus smaller and cannot pass
                // for a recent write.
                for (int i = run * 100000;; ++i) {
                    store->transaction([&] {
                        store->setMember(kMap, "R" + std::to_string(i % 40),
                                         R"({"n":)" + std::to_string(i) + "}");
                        store->set("last", std::to_string(i));
                    });
                    // The number is sent only after the transaction has returned, so whatever is
                    // in the pipe was acknowledged. So small a write is atomic on a pipe, and a
                    // kill cannot leave half a number.
                    if (write(fds[1], &i, sizeof i) != sizeof i)
                        _exit(3);
                }
            }
            close(fds[1]);
            // Kill at a random moment once the child is under way.
            int acknowledged = -1, value = 0;
            // This read blocks until the first commit is reported. If the child dies before that,
            // it returns nothing and acknowledged stays at -1, which the check below reports.
            if (read(fds[0], &value, sizeof value) == sizeof value)
                acknowledged = value;
            usleep(useconds_t(rng.bounded(40000)));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            // Once the child has been reaped nothing more can arrive, so draining the pipe leaves
            // the last number it managed to report. The loop ends because the parent closed its
            // own writing end earlier.
            while (read(fds[0], &value, sizeof value) == sizeof value)
                acknowledged = value;
            close(fds[0]);
            QVERIFY2(acknowledged >= 0, "the child wrote nothing before being killed");
            QVERIFY(integrityOk(file));
            auto store = openStore(file);
            const int last = std::stoi(*store->get("last"));
            // The kill may fall between the commit and the report. With 300017 acknowledged, the
            // file may hold 300017 or 300018, and the member to look at is R17, since 300017 % 40
            // is 17.
            QVERIFY(last == acknowledged || last == acknowledged + 1);
            const auto member =
                parseJson(*store->getMember(kMap, "R" + std::to_string(acknowledged % 40)));
            QVERIFY((*member)["n"].get<int>() >= acknowledged);
        }
    }

    // Two windows started at the same moment over a file that does not exist yet: both open it
    // (creating it, switching its journal, writing its layout) and save, every time.
    void twoProcessesOpenANewFileTogether() {
        // The race exists only while the file is being created, so each run uses a new name and
        // many runs are needed to vary the timing.
        for (int run = 0; run < 200; ++run) {
            const QString file = path("together-") + QString::number(run) + u".sqlite3";
            // The error is returned as text because an exception cannot cross from the child to
            // the parent. Nothing is retried here, so a single refusal for a busy file fails the
            // run.
            auto openAndSave = [&]() -> std::string {
                try {
                    LocalStores stores(LocalStores::openSqlite(file));
                    stores.contrats().saveContrat(QStringLiteral("local"), QStringLiteral("A"),
                                                  Json::object(), std::nullopt);
                } catch (const StoreError& error) {
                    return error.what();
                }
                return {};
            };
            const auto [error, otherError] = inTwoProcesses(openAndSave);
            QVERIFY2(error.empty(),
                     qPrintable(
                         QStringLiteral("run %1: %2").arg(run).arg(QString::fromStdString(error))));
            QVERIFY2(otherError.empty(), qPrintable(QStringLiteral("run %1, other process: %2")
                                                        .arg(run)
                                                        .arg(QString::fromStdString(otherError))));
        }
    }

    // Two windows saving the same reference: no lost version. A save may give up on the other
    // window's lock (the window then retries, as here); opening never fails.
    void twoProcessesShareTheFile() {
        const QString file = path("shared.sqlite3");
        constexpr int saves = 150;
        // The error that stopped a process, empty when none did.
        auto saveMany = [&]() -> std::string {
            try {
                LocalStores stores(LocalStores::openSqlite(file));
                for (int i = 0; i < saves; ++i) {
                    // Patient for longer than a store stays quick to give up after a refusal,
                    // even when the other process is slowed by a loaded machine.
                    QElapsedTimer retrying;
                    // The timer restarts with each save, so the ten seconds are a limit for one
                    // save and not for the whole series.
                    retrying.start();
                    for (;;) {
                        try {
                            stores.contrats().saveContrat(QStringLiteral("local"),
                                                          QStringLiteral("shared"), Json::object(),
                                                          std::nullopt);
                            break;
                        } catch (const StoreError& error) {
                            // SQLite keeps the primary code in the low byte of an extended one:
                            // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff gives 5, which is
                            // SQLITE_BUSY. Any other error, or a lock that outlasts the limit,
                            // goes to the outer catch and ends the series.
                            if ((error.code() & 0xff) != SQLITE_BUSY || retrying.elapsed() > 10000)
                                throw;
                            QThread::msleep(20);
                        }
                    }
                }
            } catch (const StoreError& error) {
                return error.what();
            }
            return {};
        };
        const auto [error, otherError] = inTwoProcesses(saveMany);
        QVERIFY2(error.empty(), error.c_str());
        QVERIFY2(otherError.empty(), otherError.c_str());
        LocalStores stores(LocalStores::openSqlite(file));
        // The record was saved as "shared" and is asked for as "SHARED", so the lookup must find
        // it whatever the case.
        const auto record =
            stores.contrats().getContrat(QStringLiteral("local"), QStringLiteral("SHARED"));
        // Two processes making 150 saves each give 300 versions, and counting from 0 the last is
        // 299. If one save had overwritten another without seeing it, the number would be lower.
        QCOMPARE((*record)["version"].get<int>(), 2 * saves - 1);
    }
};

// The guiless main creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestSqliteStore)
#include "tst_sqlite_store.moc"
