/*
 * Runs the backup path from end to end: a store is written out as JSON text, checkBackup reads
 * that text through and yields a BackupCheck, and restoreBackup needs that result to put the text
 * into a store. Tests of refused, changed, failed or interrupted restores compare snapshot()
 * before and after, since a store must hold either its old content or the whole new one. Other
 * tests hold the streaming reader to the verdict of the program's JSON parser, on chosen, garbled
 * and corpus texts.
 */
#include "rules/Json.h"
#include "store/BackupFile.h"
#include "store/BackupWorker.h"
#include "store/JsonStream.h"
#include "store/KeyValueStore.h"
#include "store/MemoryKeyValueStore.h"
#include "store/SqliteKeyValueStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace ravelune;
using namespace ravelune::store;

namespace {

// Each call opens a further connection on the path, which is how a test looks at a store that
// another process or thread has written. The set names the contract map, the key these tests write
// and count member by member.
std::unique_ptr<SqliteKeyValueStore> openStore(const QString& path) {
    return std::make_unique<SqliteKeyValueStore>(path, std::set<std::string>{keys::contrats});
}

// Every key a backup covers, as readers see it (parsed JSON), plus one key it leaves alone.
std::map<std::string, std::optional<std::string>> snapshot(KeyValueStore& store) {
    std::map<std::string, std::optional<std::string>> values;
    for (const char* key :
         {keys::config, keys::contrats, keys::preferences, keys::workspaces, keys::theme}) {
        const std::optional<std::string> text = store.get(key);
        // Parsing and dumping again makes two spellings of one value equal, so white space does
        // not count. Text that is no JSON, such as the theme "dark", is compared as it stands, and
        // a missing key stays nullopt, distinct from an empty value.
        const std::optional<Json> parsed = text ? parseJson(*text) : std::nullopt;
        values[key] = parsed ? std::optional(dumpCompact(*parsed)) : text;
    }
    return values;
}

// The comment mixes an accent, a quote, a backslash and a line break, so each record exercises
// escaping and UTF-8 on its way out and back. For i = 4 the reference is AB4 and the version 4 % 3
// = 1.
std::string contrat(int i) {
    return dumpCompact(
        Json{{"user_id", "local"},
             {"ref", "AB" + std::to_string(i)},
             {"data", {{workspaceKeys::commentaire, "é\"\\\n" + std::to_string(i)}, {"n", i}}},
             {"version", i % 3},
             {"updated_at", "2025-01-01T00:00:00.000Z"}});
}

// Gives the store a known content with references AB0 up to AB(contrats - 1). Passing withList =
// false leaves the list of open cases absent, not empty, which a restore has to tell apart.
void fill(KeyValueStore& store, int contrats, bool withList = true) {
    store.set(keys::config, R"({"ravelune":{"ri_mois":{"auto":48,"moto":24},"produits":[]}})");
    int i = 0;
    // setObject pulls one member per call until the callback returns false, so the map is never
    // built as one text here. The end is tested before anything is filled in, so a count of 0
    // gives an empty map.
    store.setObject(keys::contrats, [&](std::string& name, std::string& value) {
        if (i == contrats)
            return false;
        name = "AB" + std::to_string(i);
        // The index moves on only here, after the name has used it, so that name and record carry
        // the same number.
        value = contrat(i++);
        return true;
    });
    store.set(keys::preferences, R"({"colonnes":{"validation":1,"table":2,"frise":3}})");
    if (withList)
        store.set(keys::workspaces, R"({"counter":2,"activeId":"ws_1","workspaces":[]})");
    store.set(keys::theme, "dark");
}

// Lets a test work on the text itself; a StoreError from the walk over the store passes through to
// the caller.
QByteArray exported(KeyValueStore& store) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeBackup(store, buffer);
    return buffer.data();
}

// Checks then restores the text; whether it was accepted.
bool restoreText(KeyValueStore& store, const QByteArray& text) {
    QBuffer buffer;
    // Has to come before open(): QBuffer ignores setData while it is open.
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    // The same buffer goes on to the restore without a seek, so restoreBackup has to cope with a
    // device left wherever the check stopped. Without a check result the restore is not called at
    // all.
    const std::optional<BackupCheck> check = checkBackup(buffer);
    return check && restoreBackup(store, buffer, *check);
}

// A store that refuses the write of one key, like a disk filling up half-way.
class RefusingKey final : public MemoryKeyValueStore {
public:
    explicit RefusingKey(std::string key) : m_key(std::move(key)) {}
    bool refusing = false;
    void set(const std::string& key, const std::string& value) override {
        // Thrown before the base class is reached, so the refused key keeps its old value. The
        // flag starts false because fill() must first be able to write this very key.
        if (refusing && key == m_key)
            throw StoreError("disk full", 13);
        MemoryKeyValueStore::set(key, value);
    }

private:
    std::string m_key;
};

// A store whose contract map stops being readable half-way through a walk.
class FailingWalk final : public MemoryKeyValueStore {
public:
    bool forEachMember(
        const std::string& key,
        const std::function<void(const std::string&, const std::string&)>& member) override {
        // Local to the call, so each walk starts counting afresh. With five contracts two are
        // handed on and the third throws; a map of one or two is walked to its end.
        int count = 0;
        return MemoryKeyValueStore::forEachMember(
            key, [&](const std::string& name, const std::string& value) {
                if (++count == 3)
                    throw StoreError("disk I/O error", 10);
                member(name, value);
            });
    }
};

// Arrays inside arrays, `levels` deep (the innermost one empty).
std::string nested(int levels) {
    // nested(3) is "[[[]]]": the empty innermost array counts as a level, which the tests at the
    // depth bound rely on.
    const auto count = static_cast<std::size_t>(levels);
    return std::string(count, '[') + std::string(count, ']');
}

// A backup of the current format with the given members after its version.
QByteArray backupWith(const std::string& members) {
    // The members are pasted in as text and must start with their own comma. Nothing parses them
    // here, so duplicate keys, broken values and any depth can be written.
    return QByteArray::fromStdString(R"({"format":"ravelune-portable","version":1)" + members +
                                     "}");
}

// The program parser's verdict, except that it takes a NUL byte for the end of its input: a NUL
// is never valid JSON.
bool parserAccepts(const QByteArray& text) {
    return !text.contains('\0') && acceptsJson(text.toStdString());
}

// The reader's verdict on a whole text: one value, then only white space.
bool readerAccepts(const QByteArray& text) {
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return deviceHoldsJson(buffer);
}

// Any text: the reader judges it as the parser does, and a refused restore leaves the store as
// it was.
void checkArbitraryText(const QByteArray& text) {
    // A failing QCOMPARE returns from this function only, not from the test, so the loops that
    // call it look at currentTestFailed() after each text.
    QCOMPARE(readerAccepts(text), parserAccepts(text));
    MemoryKeyValueStore target;
    fill(target, 2);
    const auto before = snapshot(target);
    // An accepted text may change the store in any valid way, so only a refusal has something to
    // compare.
    if (!restoreText(target, text))
        QCOMPARE(snapshot(target), before);
}

} // namespace

// Qt Test runs each private slot as a test of its own; a slot ending in _data supplies the rows
// for the slot named without that ending.
class TestBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileNameUsesUtcDate() {
        // 23:30 on the 31st in Paris is already the next day... the other way: 00:30 in Paris is
        // still the day before in UTC.
        const QDateTime paris(QDate(2026, 1, 1), QTime(0, 30), QTimeZone("Europe/Paris"));
        // Paris is one hour ahead of UTC in winter, so 00:30 on 1 January 2026 is 23:30 on 31
        // December 2025, and day, month and year all differ from the local date.
        QCOMPARE(backupFileName(paris), QStringLiteral("ravelune-sauvegarde-2025-12-31.json"));
    }

    // Fixes the text byte for byte: two spaces a level, format and version first, the
    // configuration before the contracts, an empty object kept on one line and no line break at
    // the end. The keys the store lacks are left out, not written as null.
    void exportLayout() {
        MemoryKeyValueStore store;
        store.set(keys::config, R"({"ravelune":{"hamon":{"jours":40}}})");
        store.set(keys::contrats, R"({"A1":{"ref":"A1","data":{}}})");
        QCOMPARE(exported(store), QByteArray(R"({
  "format": "ravelune-portable",
  "version": 1,
  "ravelune_portable_config_v1": {
    "ravelune": {
      "hamon": {
        "jours": 40
      }
    }
  },
  "ravelune_portable_contrats_v1": {
    "A1": {
      "ref": "A1",
      "data": {}
    }
  }
})"));
    }

    void roundTripLeavesEveryKeyEqual() {
        QTemporaryDir dir;
        auto store = openStore(dir.filePath(QStringLiteral("a.sqlite3")));
        fill(*store, 40);
        const auto before = snapshot(*store);
        const QString path = dir.filePath(QStringLiteral("sauvegarde.json"));
        QVERIFY(exportBackup(*store, path));
        // The export may not leave a working file beside the finished one.
        QVERIFY(!QDir(dir.path()).entryList({QStringLiteral("sauvegarde.json.*")}).size());

        auto other = openStore(dir.filePath(QStringLiteral("b.sqlite3")));
        // This contract is absent from the backup and must be gone afterwards: a restore replaces
        // the map, it does not merge into it.
        other->set(keys::contrats, R"({"OLD":{"ref":"OLD"}})");
        // The theme is not part of a backup, so it is set by hand to the value fill() gives;
        // otherwise the snapshots would differ.
        other->set(keys::theme, "dark");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<BackupCheck> check = checkBackup(file);
        QVERIFY(check);
        QCOMPARE(check->contrats, 40);
        QVERIFY(restoreBackup(*other, file, *check));
        QCOMPARE(snapshot(*other), before);
        // Member order of the contract map is kept too.
        QCOMPARE(*other->get(keys::contrats), *store->get(keys::contrats));
    }

    // An export that breaks off must not cost the user the previous backup. The walk fails at the
    // third of five contracts, when the export is already under way.
    void failedExportKeepsTheFileThere() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sauvegarde.json"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("ancienne");
        // Closing flushes the old text to disk before the export meets the file.
        old.close();
        FailingWalk store;
        fill(store, 5);
        QVERIFY_THROWS_EXCEPTION(StoreError, exportBackup(store, path));
        // The one name in the listing also rules out a partial file left under another name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("sauvegarde.json")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("ancienne"));
    }

    // A key missing from the file means it was missing when the backup was made, so the restore
    // removes it from the target instead of keeping the old list. The theme survives because the
    // backup does not cover it.
    void missingListIsRemovedOnRestore() {
        MemoryKeyValueStore source;
        fill(source, 2, false);
        const QByteArray text = exported(source);
        QVERIFY(!text.contains(keys::workspaces));
        MemoryKeyValueStore target;
        fill(target, 1, true);
        QVERIFY(restoreText(target, text));
        QVERIFY(!target.contains(keys::workspaces));
        QCOMPARE(*target.get(keys::theme), std::string("dark"));
    }

    // Each row is wrong in one respect: the header, the syntax, the depth, a number's range or a
    // repeated key. The deep and duplicated ones are well-formed JSON, so a check of the syntax
    // alone would let them through.
    void refusedFiles_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("version 2") << QByteArray(R"({"format":"ravelune-portable","version":2})");
        QTest::newRow("version as text")
            << QByteArray(R"({"format":"ravelune-portable","version":"1"})");
        QTest::newRow("no version") << QByteArray(R"({"format":"ravelune-portable"})");
        QTest::newRow("other format") << QByteArray(R"({"format":"autre","version":1})");
        QTest::newRow("array") << QByteArray(R"([{"format":"ravelune-portable","version":1}])");
        QTest::newRow("trailing text")
            << QByteArray(R"({"format":"ravelune-portable","version":1} x)");
        // Cut after the first record closes: the map and the whole file remain open.
        QTest::newRow("cut contract map")
            << QByteArray(R"({"format":"ravelune-portable","version":1,)"
                          R"("ravelune_portable_contrats_v1":{"A":{"ref":"A"})");
        QTest::newRow("empty") << QByteArray();
        // Nested past what any stored layout has: copying or writing such a value exhausts the
        // stack, once at the restore and, in a contract, at every start after it.
        constexpr int kLevels = 100'000;
        QTest::newRow("configuration nested 100,000 levels")
            << backupWith(R"(,"ravelune_portable_config_v1":{"ravelune":)" + nested(kLevels) + "}");
        QTest::newRow("preferences nested 100,000 levels")
            << backupWith(R"(,"ravelune_portable_preferences_v1":)" + nested(kLevels));
        QTest::newRow("list of open cases nested 100,000 levels")
            << backupWith(R"(,"velmar_ws_local":)" + nested(kLevels));
        QTest::newRow("contract nested 100,000 levels") << backupWith(
            R"(,"ravelune_portable_contrats_v1":{"AB1":{"data":)" + nested(kLevels) + "}}");
        // The object around "a" adds one level to nested(kMaxJsonDepth), which makes kMaxJsonDepth
        // + 1. The contract row after it reaches the same depth with two objects around
        // kMaxJsonDepth - 1 arrays.
        QTest::newRow("configuration one level past the bound")
            << backupWith(R"(,"ravelune_portable_config_v1":{"a":)" + nested(kMaxJsonDepth) + "}");
        // The map holds the record: the map as a whole is past the bound.
        QTest::newRow("contract one level past the bound") << backupWith(
            R"(,"ravelune_portable_contrats_v1":{"AB1":{"d":)" + nested(kMaxJsonDepth - 1) + "}}");
        // Numbers the restore could not store: past the largest double, however long the
        // exponent is written (found by the backup fuzz target).
        QTest::newRow("exponent too long for an integer, past every double")
            << backupWith(R"(,"ravelune_portable_preferences_v1":0.3e00471104307355555555555555)");
        // A negative number can be out of range as well, and the plus sign in the exponent must
        // not hide it.
        QTest::newRow("long positive exponent in the configuration")
            << backupWith(R"(,"ravelune_portable_config_v1":{"a":-1e+99999999999999999999})");
        // Which of two values was meant is unknown: neither is taken.
        QTest::newRow("contract map twice")
            << backupWith(R"(,"ravelune_portable_contrats_v1":{"A":{"ref":"A"}})"
                          R"(,"ravelune_portable_contrats_v1":{"B":{"ref":"B"}})");
        // The second value is of another type, yet the repeated key alone is reason to refuse.
        QTest::newRow("configuration twice")
            << backupWith(R"(,"ravelune_portable_config_v1":{},"ravelune_portable_config_v1":[])");
        // A reader keeping the last of two values would see version 1 and accept this file.
        QTest::newRow("version twice")
            << QByteArray(R"({"format":"ravelune-portable","version":2,"version":1})");
        // The rule reaches inside the map: storing either record would silently drop the other.
        QTest::newRow("reference twice in the contract map")
            << backupWith(R"(,"ravelune_portable_contrats_v1":{"A":{"v":1},"A":{"v":2}})");
    }
    void refusedFiles() {
        QFETCH(QByteArray, text);
        MemoryKeyValueStore store;
        fill(store, 3);
        const auto before = snapshot(store);
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        // Asked directly first, because restoreText stops at the same check and its false alone
        // would not show which step refused.
        QVERIFY(!checkBackup(buffer));
        QVERIFY(!restoreText(store, text));
        QCOMPARE(snapshot(store), before);
    }

    // What the check accepts, the restore stores, and the program reads back.
    void acceptedValues_data() {
        // The key column says where to look after the restore, and stored is the exact text
        // expected there, not just an equal value.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        // Too small for a double: zero, as the parser reads it.
        QTest::newRow("exponent too long for an integer, below every double")
            << backupWith(R"(,"ravelune_portable_preferences_v1":{"x":1e-99999999999999999999})")
            << QString::fromLatin1(keys::preferences) << QStringLiteral(R"({"x":0.0})");
        QTest::newRow("many digits below every double")
            << backupWith(R"(,"ravelune_portable_preferences_v1":{"x":0.000001e-400})")
            << QString::fromLatin1(keys::preferences) << QStringLiteral(R"({"x":0.0})");
        // One object around kMaxJsonDepth - 1 arrays is exactly kMaxJsonDepth levels, the deepest
        // value still taken.
        const std::string deepest = R"({"a":)" + nested(kMaxJsonDepth - 1) + "}";
        QTest::newRow("configuration at the bound")
            << backupWith(R"(,"ravelune_portable_config_v1":)" + deepest)
            << QString::fromLatin1(keys::config) << QString::fromStdString(deepest);
        // The map and the record use up two levels, so kMaxJsonDepth - 2 arrays reach the bound.
        const std::string deepestContrat = R"({"AB1":{"d":)" + nested(kMaxJsonDepth - 2) + "}}";
        QTest::newRow("contract at the bound")
            << backupWith(R"(,"ravelune_portable_contrats_v1":)" + deepestContrat)
            << QString::fromLatin1(keys::contrats) << QString::fromStdString(deepestContrat);
        // Where a value ends is found by the parser, which reads one byte past a number.
        const std::string scalars =
            "{\"A\":1,\"B\":-2.5e3,\"C\":\"x\\\"}\",\"D\":true,\"E\":null,\"F\":[1,{}],\"G\":0}";
        // The string under C holds an escaped quote and a closing brace, so looking for the next
        // brace would end the value too early. The number -2.5e3 is expected back as written, not
        // as -2500.0.
        QTest::newRow("contracts that are not records")
            << backupWith(R"(,"ravelune_portable_contrats_v1":)" + scalars)
            << QString::fromLatin1(keys::contrats) << QString::fromStdString(scalars);
        // The digits are followed directly by the brace that closes the file, so the byte read
        // past the number must still count as that brace.
        QTest::newRow("number last in the file")
            << backupWith(R"(,"ravelune_portable_preferences_v1":12)")
            << QString::fromLatin1(keys::preferences) << QStringLiteral("12");
        // The mark is skipped before the first token, and the white space between tokens is gone
        // from the stored map.
        QTest::newRow("white space everywhere, byte order mark")
            << QByteArray(
                   "\xEF\xBB\xBF { \"format\" :\t\"ravelune-portable\" ,\r\n \"version\": 1 ,"
                   " \"ravelune_portable_contrats_v1\" : { \"A\" : { \"n\" : [ 1 , 2 ] } ,"
                   " \"B\" : 3 } , \"ravelune_portable_preferences_v1\" : 7 } \n")
            << QString::fromLatin1(keys::contrats) << QStringLiteral(R"({"A":{"n":[1,2]},"B":3})");
        // An empty map is stored as "{}", which differs from a missing key.
        QTest::newRow("empty contract map")
            << backupWith(R"(,"ravelune_portable_contrats_v1": { })")
            << QString::fromLatin1(keys::contrats) << QStringLiteral("{}");
        // A value that cannot be walked member by member is stored whole.
        QTest::newRow("contract map that is no object")
            << backupWith(R"(,"ravelune_portable_contrats_v1":[1])")
            << QString::fromLatin1(keys::contrats) << QStringLiteral("[1]");
    }
    void acceptedValues() {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        MemoryKeyValueStore store;
        // The store starts with three contracts and other values, so an expected text can only
        // come from the restore having replaced them.
        fill(store, 3);
        QVERIFY(restoreText(store, text));
        const std::optional<std::string> value = store.get(key.toStdString());
        QVERIFY(value);
        QCOMPARE(QString::fromStdString(*value), stored);
        QVERIFY(parseJson(*value));
    }

    // A file that changed between its check and its restore stores nothing, even when it is
    // still a valid backup.
    void fileChangedAfterItsCheckRestoresNothing_data() {
        // The first three rows keep the length and stay valid JSON, so neither a size comparison
        // nor a second parse would notice them.
        QTest::addColumn<QByteArray>("changed");
        MemoryKeyValueStore source;
        fill(source, 4);
        const QByteArray valid = exported(source);
        QByteArray text = valid;
        // The source holds AB0 to AB3, so AB9 is a new reference and not a duplicate, which would
        // be refused for another reason.
        text.replace("AB2", "AB9");
        QTest::newRow("a reference") << text;
        text = valid;
        // The pattern needs the space that the indented export puts after a colon. If it matched
        // nothing, the text would be unchanged, the restore would succeed and the row would fail.
        text.replace("\"n\": 3", "\"n\": 7");
        QTest::newRow("a number in a contract") << text;
        text = valid;
        text.replace("\"table\": 2", "\"table\": 5");
        QTest::newRow("the preferences") << text;
        QTest::newRow("cut short") << valid.left(valid.size() - 40);
        // Line breaks at the end change no value, yet the file is no longer the one that was
        // checked.
        QTest::newRow("grown") << valid + "\n\n";
    }
    void fileChangedAfterItsCheckRestoresNothing() {
        QFETCH(QByteArray, changed);
        MemoryKeyValueStore source;
        fill(source, 4);
        QBuffer buffer;
        buffer.setData(exported(source));
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const std::optional<BackupCheck> check = checkBackup(buffer);
        QVERIFY(check);
        // Closed first because setData has no effect on an open buffer; the check made on the
        // earlier text is kept and used below.
        buffer.close();
        buffer.setData(changed);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        MemoryKeyValueStore target;
        fill(target, 2);
        const auto before = snapshot(target);
        QVERIFY(!restoreBackup(target, buffer, *check));
        QCOMPARE(snapshot(target), before);
    }

    // The version is compared as a number, not by its spelling: 1.0 passes, while the text "1" is
    // among the refused files.
    void versionOneWrittenAsDecimalIsOne() {
        MemoryKeyValueStore store;
        QVERIFY(restoreText(store, R"({"format":"ravelune-portable","version":1.0})"));
    }

    // A file of the older format has its contracts stored under today's key, and the "ostrel"
    // member of its configuration becomes "ravelune" while its neighbour "autre" is untouched.
    void legacyFileMovesTheModule() {
        MemoryKeyValueStore store;
        fill(store, 1);
        QVERIFY(restoreText(store, R"({"format":"ostrel-portable","version":1,
            "ostrel_portable_config_v1":{"autre":{"x":1},"ostrel":{"hamon":{"jours":40}}},
            "ostrel_portable_contrats_v1":{"L1":{"ref":"L1"}},
            "ravelune_portable_preferences_v1":{"ignored":true},
            "velmar_ws_local":{"counter":5,"activeId":null,"workspaces":[]}})"));
        QCOMPARE(*store.get(keys::config),
                 std::string(R"({"autre":{"x":1},"ravelune":{"hamon":{"jours":40}}})"));
        QCOMPARE(*store.get(keys::contrats), std::string(R"({"L1":{"ref":"L1"}})"));
        // The preferences carry today's key name, which this format does not know, so they are
        // ignored; those that fill() stored are removed as missing from the file.
        QVERIFY(!store.contains(keys::preferences));
        QVERIFY(store.contains(keys::workspaces));
    }

    // The refusal falls on the preferences, while the new configuration and contract are accepted
    // by the store. Whatever was written before the exception has to be undone, or the snapshots
    // would differ.
    void refusedWriteLeavesTheOldStore() {
        RefusingKey store(keys::preferences);
        fill(store, 5);
        const auto before = snapshot(store);
        MemoryKeyValueStore source;
        source.set(keys::config, "{}");
        source.set(keys::contrats, R"({"NEW":{"ref":"NEW"}})");
        source.set(keys::preferences, R"({"colonnes":null})");
        // Raised only now, since both fill() and the snapshot need a store that works.
        store.refusing = true;
        QVERIFY_THROWS_EXCEPTION(StoreError, restoreText(store, exported(source)));
        QCOMPARE(snapshot(store), before);
    }

    // Killed at any moment of a large restore, the file holds the old store or the new one.
    void killedRestoreLeavesOneWholeStore() {
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("sauvegarde.json"));
        {
            MemoryKeyValueStore source;
            fill(source, 3000);
            // Replaces the value from fill() with a marker; each target store starts with false
            // there, so this one value later tells which store survived.
            source.set(keys::preferences, R"({"restored":true})");
            QVERIFY(exportBackup(source, backup));
        }
        // A fixed seed gives the same series of delays on each run of the test.
        QRandomGenerator rng(7);
        for (int run = 0; run < 6; ++run) {
            const QString path = dir.filePath(QStringLiteral("store-%1.sqlite3").arg(run));
            // The temporary store is closed at the end of this statement. An SQLite connection
            // must not be carried through fork(), so parent and child each open their own.
            openStore(path)->set(keys::preferences, R"({"restored":false})");
            int fds[2];
            QVERIFY(pipe(fds) == 0);
            const pid_t child = fork();
            if (child == 0) {
                // The child only writes to the pipe and the parent only reads from it.
                close(fds[0]);
                auto store = openStore(path);
                QFile file(backup);
                file.open(QIODevice::ReadOnly);
                const auto check = checkBackup(file);
                bool told = false;
                restoreBackup(*store, file, *check, [&](const BackupProgress&) {
                    // std::exchange returns the old flag, so only the first progress call writes
                    // the byte that tells the parent the restore is running.
                    if (!std::exchange(told, true) && write(fds[1], "w", 1) != 1)
                        _exit(3);
                });
                // _exit skips destructors and exit handlers. Returning instead would run the
                // child's copy of the QTemporaryDir destructor and delete the directory the parent
                // is still using.
                _exit(0);
            }
            // With its own write end closed, the parent's read returns 0 if the child dies before
            // writing, instead of waiting for ever.
            close(fds[1]);
            char started = 0;
            QCOMPARE(read(fds[0], &started, 1), ssize_t(1));
            // Waits 0 to 29,999 microseconds, so the kill lands at different points of the
            // restore, or after its end, where the new store is the right answer.
            usleep(useconds_t(rng.bounded(30000)));
            kill(child, SIGKILL);
            // Waits until the child is really gone, and its file locks with it, before the store
            // is opened again.
            waitpid(child, nullptr, 0);
            close(fds[0]);
            auto store = openStore(path);
            const bool restored = *store->get(keys::preferences) == R"({"restored":true})";
            // The marker, the contracts and the configuration must agree: 3000 contracts and a
            // configuration with the new marker, or none of either with the old one. Any mixture
            // is a half restore.
            QCOMPARE(store->memberCount(keys::contrats), restored ? std::size_t(3000) : 0);
            QCOMPARE(store->contains(keys::config), restored);
        }
    }

    // The restore runs beside the thread that asked for it, over a connection of its own: that
    // thread goes on running its events meanwhile, and its own connection then reads the
    // restored store.
    void workerRestoresBesideTheAskingThread() {
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("sauvegarde.json"));
        MemoryKeyValueStore source;
        fill(source, 3000);
        QVERIFY(exportBackup(source, backup));
        auto store = openStore(dir.filePath(QStringLiteral("a.sqlite3")));
        store->set(keys::contrats, R"({"OLD":{"ref":"OLD"}})");
        store->set(keys::theme, "dark");
        // Reads the old map through this connection before the restore, so that a count or value
        // held over from then would show in the last comparison.
        QCOMPARE(store->memberCount(keys::contrats), std::size_t(1));
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<BackupCheck> check = checkBackup(file);
        QVERIFY(check);

        // Half-way, the job waits for a turn of this thread's event loop, which could never
        // come if the job ran on this thread.
        QSemaphore turns;
        QTimer turn;
        // An interval of 0 fires on each turn of the event loop, so a release of the semaphore
        // proves that this thread is handling events.
        turn.setInterval(0);
        connect(&turn, &QTimer::timeout, this, [&turns] { turns.release(); });
        bool waited = false;
        bool ownConnection = false;
        std::optional<bool> result;
        QEventLoop loop;
        BackupWorker worker(*store);
        worker.run(
            [&](KeyValueStore& own, const BackupProgressFn& progress) {
                // The job must be given a store other than the one passed to the worker, whose
                // connection belongs to the asking thread.
                ownConnection = &own != store.get();
                return restoreBackup(own, file, *check, [&](const BackupProgress& p) {
                    // Waits up to ten seconds and tries again at the next progress call if that
                    // ran out. On the asking thread this would block the very loop that has to
                    // release the semaphore.
                    if (!waited)
                        waited = turns.tryAcquire(1, 10000);
                    progress(p);
                });
            },
            [&](bool ok) {
                result = ok;
                // Ends the loop below, so the checks after it run only once the result has been
                // delivered.
                loop.quit();
            });
        QVERIFY(worker.busy());
        // Started only after run(), so a release cannot come from before the job existed.
        turn.start();
        loop.exec();
        QVERIFY(waited);
        QVERIFY(ownConnection);
        QCOMPARE(result, std::optional(true));
        QVERIFY(!worker.busy());
        // Equal as a whole only because the theme, which no backup carries, was set above to the
        // value it has in the source.
        QCOMPARE(snapshot(*store), snapshot(source));
    }

    // A worker destroyed during a restore stops it: the store is the old one or the whole
    // restored one, and the end is not reported.
    void destroyedWorkerLeavesOneWholeStore() {
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("sauvegarde.json"));
        MemoryKeyValueStore source;
        fill(source, 3000);
        QVERIFY(exportBackup(source, backup));
        auto store = openStore(dir.filePath(QStringLiteral("a.sqlite3")));
        fill(*store, 10);
        const auto before = snapshot(*store);
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<BackupCheck> check = checkBackup(file);
        QVERIFY(check);
        // This, the flag, the file and the check are declared outside the inner block because the
        // job refers to them until the worker's destructor has finished.
        QSemaphore started;
        bool reported = false;
        {
            BackupWorker worker(*store);
            worker.run(
                [&](KeyValueStore& own, const BackupProgressFn& progress) {
                    return restoreBackup(own, file, *check, [&](const BackupProgress& p) {
                        // Released before the call is passed on, so the test wakes even if the
                        // worker uses progress() to stop the job.
                        started.release();
                        progress(p);
                    });
                },
                [&](bool) { reported = true; });
            // Holds the end of the block back until the restore has begun; without it the worker
            // could be destroyed before the job ran at all.
            started.acquire();
        }
        // Delivers what is still queued for this thread, so an end posted before the destruction
        // would set the flag now instead of going unnoticed.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!reported);
        const auto after = snapshot(*store);
        // Both outcomes are right, since the restore may have finished before the destructor could
        // stop it.
        QVERIFY(after == before || after == snapshot(source));
    }

    // Garbled files: the reader agrees with the JSON parser, an invalid backup is refused and
    // the store never changes, nothing crashes.
    void garbledFilesNeverHalfRestore() {
        MemoryKeyValueStore source;
        fill(source, 6);
        const QByteArray valid = exported(source);
        // The fixed seed makes a failing text come up again at the same run.
        QRandomGenerator rng(20261215);
        // Fragments chosen to break structure, escapes, surrogate pairs, number range and UTF-8,
        // which single random bytes would seldom hit.
        const char* const pieces[] = {"{",    "}",    "[",     "]",       "\"",    "\\",
                                      ",",    ":",    "\\u00", "\\ud800", "1e999", "-",
                                      "\xc3", "\xff", "\x01",  "null",    " "};
        for (int run = 0; run < 3000; ++run) {
            QByteArray text = valid;
            const int edits = 1 + static_cast<int>(rng.bounded(4));
            for (int e = 0; e < edits; ++e) {
                const auto at = static_cast<qsizetype>(rng.bounded(static_cast<int>(text.size())));
                // An edit overwrites one byte, cuts the text, inserts a fragment or removes up to
                // eight bytes. The overwriting byte can be 0, the case parserAccepts has to settle
                // by itself.
                switch (rng.bounded(4)) {
                case 0:
                    text[at] = static_cast<char>(rng.bounded(256));
                    break;
                case 1:
                    text.truncate(at);
                    break;
                case 2:
                    text.insert(at, pieces[rng.bounded(static_cast<int>(std::size(pieces)))]);
                    break;
                default:
                    text.remove(at, 1 + static_cast<qsizetype>(rng.bounded(8)));
                }
                // A cut at position 0 leaves nothing, and the next edit could not pick a position
                // in an empty text. The empty text is still checked.
                if (text.isEmpty())
                    break;
            }
            checkArbitraryText(text);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void fuzzCorpusReplays() {
        const QDir corpus(QStringLiteral(RAVELUNE_BACKUP_CORPUS));
        const QStringList files = corpus.entryList(QDir::Files);
        // A wrong or empty corpus directory would otherwise let the test pass without having read
        // one file.
        QVERIFY(!files.isEmpty());
        for (const QString& name : files) {
            QFile file(corpus.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            checkArbitraryText(text);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // The rows carry no expected verdict: the parser gives it when the test runs, so what is
    // tested is agreement, not which texts are valid. They centre on surrogates, malformed UTF-8,
    // number syntax and the limits of a double.
    void readerAgreesWithTheParser_data() {
        QTest::addColumn<QByteArray>("text");
        for (const char* text : {"\"\\ud83d\\ude00\"",
                                 "\"\\udc00\"",
                                 "\"\\ud800x\"",
                                 "1.5e3",
                                 "-0",
                                 "01",
                                 "1.",
                                 ".5",
                                 "1e",
                                 "2e-400",
                                 "1e400",
                                 "\"\xc3\xa9\"",
                                 "\"\xe0\x80\x80\"",
                                 "\"\xed\xa0\x80\"",
                                 "\"\xf4\x90\x80\x80\"",
                                 "[1,]",
                                 "{\"a\":1,}",
                                 "{\"a\" 1}",
                                 "tru",
                                 "[[[[]]]]",
                                 "\"\t\"",
                                 "\"\\x\"",
                                 " {} ",
                                 "{}{}",
                                 "0.3e00471104307355555555555555",
                                 "-1e+99999999999999999999",
                                 "1e-99999999999999999999",
                                 "0.0e99999999999999999999",
                                 "0.0001e-99999999999999999999",
                                 "100000e-330",
                                 "0.001e311"})
            QTest::newRow(text) << QByteArray(text);
        // Nesting is counted alike, an empty innermost level included.
        QTest::newRow("arrays at the bound") << QByteArray::fromStdString(nested(kMaxJsonDepth));
        QTest::newRow("arrays past the bound")
            << QByteArray::fromStdString(nested(kMaxJsonDepth + 1));
        std::string objects;
        for (int level = 0; level < kMaxJsonDepth; ++level)
            objects += R"({"a":)";
        // kMaxJsonDepth objects around an empty array make one level too many.
        objects += "[]" + std::string(kMaxJsonDepth, '}');
        QTest::newRow("objects past the bound") << QByteArray::fromStdString(objects);
        // Putting 1 in place of the array takes that level away and leaves exactly kMaxJsonDepth.
        // The replacement changes the string itself, so this row has to come after the one that
        // needs the array.
        QTest::newRow("objects at the bound")
            << QByteArray::fromStdString(objects.replace(objects.find("[]"), 2, "1"));
        // Counted as structure, these brackets and the outer array would be one level past the
        // bound; inside a string they must not count.
        QTest::newRow("brackets inside a string")
            << QByteArray::fromStdString("[\"" + nested(kMaxJsonDepth) + "\"]");
    }
    void readerAgreesWithTheParser() {
        QFETCH(QByteArray, text);
        QCOMPARE(readerAccepts(text), parserAccepts(text));
    }
};

// Provides a QCoreApplication without any GUI, which the worker tests need for their event loop
// and posted events.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
