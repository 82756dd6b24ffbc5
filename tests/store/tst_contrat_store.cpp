/*
 * Checks how contract records and user settings are saved to and read back from a key-value store.
 * The saves go through one refusable store, its migration and a hand-set clock, all shared by the
 * tests, so versions, timestamps and kept earlier records can be compared exactly. Table-driven
 * tests seed raw text under the store key, save through the public call, then compare the returned
 * result with what is read back. The contracts key is cleared before each run, but the clock and
 * the settings key carry over, so tests that depend on those set them themselves.
 */
#include "ManualClock.h"
#include "RefusingStore.h"
#include "store/ContratStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/MemoryKeyValueStore.h"
#include "store/PreferencesStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;

class TestContratStore : public QObject {
    Q_OBJECT

    testing::RefusingStore m_kv;
    // Declaration order matters from here: the migration and the contract store take references to
    // the members above them, and members are built in the order they are declared.
    LegacyKeyMigration m_migration{m_kv};
    testing::ManualClock m_clock{1'765'775'204'123}; // 2025-12-15T05:06:44.123Z
    ContratStore m_contrats{m_kv, m_migration, m_clock};
    const QString m_user = QStringLiteral("local");

    // Lets an int column of a data table stand for an optional version: -1 becomes no known
    // version, while 0 stays a real one.
    static std::optional<int> known(int v) { return v < 0 ? std::nullopt : std::optional<int>(v); }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row. Rows that save
    // under the same ref and count its kept versions therefore need nothing to survive from the
    // row before.
    void init() {
        // The refusing state set by the refused-write test outlasts it, so it is lifted before the
        // store is touched again.
        m_kv.setRefusing(false);
        m_kv.remove(keys::contrats);
    }

    void firstSaveWritesTheRecordLayout() {
        const auto saved = m_contrats.saveContrat(
            m_user, QStringLiteral(" ab123 "),
            Json::parse(R"({"dateEffet":null,"motoMode":false,"periodes":[]})"), std::nullopt);
        QCOMPARE(saved.version, 0);
        QVERIFY(!saved.replacedNewer);
        // The whole stored text is compared, so member order counts as well as values: the ref is
        // trimmed and upper-cased, and a null inside the data is written out, not dropped. The
        // timestamp is the clock's starting value, which holds as long as no earlier test has
        // advanced it.
        QCOMPARE(
            *m_kv.get(keys::contrats),
            std::string(
                R"({"AB123":{"user_id":"local","ref":"AB123","data":{"dateEffet":null,"motoMode":false,"periodes":[]},"version":0,"updated_at":"2025-12-15T05:06:44.123Z"}})"));
        const auto record = m_contrats.getContrat(m_user, QStringLiteral("  ab123\t"));
        QVERIFY(record);
        QVERIFY((*record)["ref"] == Json("AB123"));
    }

    // The rows follow one rule: the new version is one more than the larger of the stored and the
    // known version, or 0 when there is neither. Stored 9 with known 2 gives 10, and so does
    // stored 2 with known 9, but only the first reports a newer record replaced.
    void versions_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("knownVersion"); // -1: none
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("replacedNewer");
        QTest::newRow("first save") << QString() << -1 << 0 << false;
        QTest::newRow("known 0") << R"({"AB123":{"version":0}})" << 0 << 1 << false;
        QTest::newRow("stored 4, none known") << R"({"AB123":{"version":4}})" << -1 << 5 << false;
        QTest::newRow("stored without version")
            << R"({"AB123":{"ref":"AB123"}})" << -1 << 0 << false;
        QTest::newRow("version not a number") << R"({"AB123":{"version":"4"}})" << -1 << 0 << false;
        // A damaged version counts as none; a whole one written as a decimal is whole.
        QTest::newRow("version huge") << R"({"AB123":{"version":1e300}})" << -1 << 0 << false;
        // 4294967296 is 2 to the 32nd: cut down to 32 bits it would read as 0 and the save would
        // give 1. The expected 0 shows the value is refused, not wrapped.
        QTest::newRow("version beyond an int")
            << R"({"AB123":{"version":4294967296}})" << -1 << 0 << false;
        QTest::newRow("version negative") << R"({"AB123":{"version":-5}})" << -1 << 0 << false;
        // Truncating 1.5 to 1 would give 2 here, so 0 shows that a fraction makes the version
        // count as none.
        QTest::newRow("version fractional") << R"({"AB123":{"version":1.5}})" << -1 << 0 << false;
        QTest::newRow("version as a decimal") << R"({"AB123":{"version":4.0}})" << -1 << 5 << false;
        QTest::newRow("damaged version, known one")
            << R"({"AB123":{"version":1e300}})" << 2 << 3 << false;
        // Another window saved meanwhile: the save follows its version and says so.
        QTest::newRow("known older than stored") << R"({"AB123":{"version":9}})" << 2 << 10 << true;
        QTest::newRow("known newer than stored")
            << R"({"AB123":{"version":2}})" << 9 << 10 << false;
        // The known version alone carries the numbering on when the record is gone: 3 gives 4, not
        // a restart at 0.
        QTest::newRow("known, nothing stored") << QString() << 3 << 4 << false;
        QTest::newRow("map not an object") << R"([1])" << -1 << 0 << false;
        QTest::newRow("map not json") << "{oops" << -1 << 0 << false;
    }
    void versions() {
        QFETCH(QString, stored);
        QFETCH(int, knownVersion);
        QFETCH(int, expected);
        QFETCH(bool, replacedNewer);
        // An empty column leaves the key absent, as init left it, which is a different case from
        // storing an empty text.
        if (!stored.isEmpty())
            m_kv.set(keys::contrats, stored.toStdString());
        const auto saved = m_contrats.saveContrat(m_user, QStringLiteral("ab123"), Json::object(),
                                                  known(knownVersion));
        QCOMPARE(saved.version, expected);
        QCOMPARE(saved.replacedNewer, replacedNewer);
        // Reading back proves the returned version is the one written, also for the rows where the
        // stored map was unusable and had to be replaced.
        QCOMPARE((*m_contrats.getContrat(m_user, QStringLiteral("AB123")))["version"].get<int>(),
                 expected);
    }

    // The starting order B, A is deliberately not alphabetical: a map that sorted its names would
    // come out as A, B, C and fail.
    void existingKeepsItsPlaceNewGoesLast() {
        m_kv.set(keys::contrats, R"({"B":{"version":1},"A":{"version":0}})");
        m_contrats.saveContrat(m_user, QStringLiteral("b"), Json::object(), std::nullopt);
        m_contrats.saveContrat(m_user, QStringLiteral("c"), Json::object(), std::nullopt);
        const auto map = Json::parse(*m_kv.get(keys::contrats));
        QStringList order;
        for (const auto& [name, value] : map.items())
            order << QString::fromStdString(name);
        QCOMPARE(order, (QStringList{u"B"_qs, u"A"_qs, u"C"_qs}));
        QVERIFY(map["B"]["version"] == Json(2));
    }

    // A save keeps the record it replaces only when that one is a state of its own: at rest for
    // a pause, the state the case was left in, the one a restore or an import replaces, or
    // another window's. Keystrokes of one pause replace one another unkept.
    void keptWhenItCanBeToldApart_data() {
        QTest::addColumn<qint64>("gapMs");
        QTest::addColumn<int>("reason"); // KeepReason
        QTest::addColumn<bool>("staleKnown");
        QTest::addColumn<QString>("keptBecause"); // empty: nothing kept

        const qint64 second = 1000;
        const int none = int(KeepReason::None);
        QTest::newRow("keystrokes of one pause") << second << none << false << QString();
        QTest::newRow("just short of a pause")
            << versionKeeping::kPauseMs - 1 << none << false << QString();
        // The limit is inclusive: one millisecond less keeps nothing, exactly the pause keeps the
        // record.
        QTest::newRow("after a pause") << versionKeeping::kPauseMs << none << false << u"pause"_qs;
        QTest::newRow("first edit after coming back")
            << second << int(KeepReason::Return) << false << u"return"_qs;
        QTest::newRow("before a restore")
            << second << int(KeepReason::Restore) << false << u"restore"_qs;
        QTest::newRow("before an import")
            << second << int(KeepReason::Import) << false << u"import"_qs;
        // Known version 0 against stored version 1 is what marks the stored record as another
        // window's; no reason is passed and the gap is short.
        QTest::newRow("another window's") << second << none << true << u"other_window"_qs;
    }
    void keptWhenItCanBeToldApart() {
        QFETCH(qint64, gapMs);
        QFETCH(int, reason);
        QFETCH(bool, staleKnown);
        QFETCH(QString, keptBecause);
        m_contrats.saveContrat(m_user, QStringLiteral("k1"), Json{{"n", 0}}, std::nullopt);
        // Saved at the same clock time as the one before, so version 0 is replaced unkept and only
        // this record, n = 1, can be kept by the third save.
        m_contrats.saveContrat(m_user, QStringLiteral("k1"), Json{{"n", 1}}, known(0));
        m_clock.advance(gapMs);
        const auto saved =
            m_contrats.saveContrat(m_user, QStringLiteral("k1"), Json{{"n", 2}},
                                   staleKnown ? known(0) : known(1), KeepReason(reason));
        QCOMPARE(saved.version, 2);
        QCOMPARE(saved.keptReplaced, !keptBecause.isEmpty());
        const auto previous = m_contrats.previousContrats(m_user, QStringLiteral(" k1"));
        QCOMPARE(int(previous.size()), keptBecause.isEmpty() ? 0 : 1);
        if (!keptBecause.isEmpty()) {
            QCOMPARE(previous.front()["data"]["n"].get<int>(), 1);
            QCOMPARE(QString::fromStdString(previous.front()["kept_because"].get<std::string>()),
                     keptBecause);
        }
        // Kept versions belong to one ref; another ref has none, and asking gives an empty list.
        QVERIFY(m_contrats.previousContrats(m_user, QStringLiteral("K2")).empty());
    }

    // A kept version is the replaced record as it was, followed by when it was replaced and why;
    // versions kept before those members existed still load and age by their own save time.
    void keptVersionLayout() {
        // Earlier tests advance the shared clock, and the exact times compared below need it back
        // at a fixed start.
        m_clock.setNowMs(1'765'775'204'123);
        m_kv.addPreviousValue(keys::contrats, "K1",
                              R"({"user_id":"local","ref":"K1","data":{"n":-2},"version":0,)"
                              R"("updated_at":"2024-01-01T10:00:00.000Z"})");
        m_kv.addPreviousValue(keys::contrats, "K1",
                              R"({"user_id":"local","ref":"K1","data":{"n":-1},"version":1,)"
                              R"("updated_at":"2025-12-15T05:00:00.000Z"})");
        // No record is stored yet, only kept versions, and these don't count for numbering: this
        // save gets version 0.
        m_contrats.saveContrat(m_user, QStringLiteral("k1"), Json{{"n", 0}}, std::nullopt);
        m_clock.advance(versionKeeping::kPauseMs);
        m_contrats.saveContrat(m_user, QStringLiteral("k1"), Json{{"n", 1}}, known(0));
        const auto kept = m_kv.previousValues(keys::contrats, "K1");
        // Three versions have been added by now, n = -2, -1 and 0, and two remain, newest first.
        // The timestamps in the text below are five minutes apart, the length of the pause.
        QCOMPARE(int(kept.size()), 2);
        QCOMPARE(
            kept.front().value,
            std::string(
                R"({"user_id":"local","ref":"K1","data":{"n":0},"version":0,"updated_at":"2025-12-15T05:06:44.123Z","replaced_at":"2025-12-15T05:11:44.123Z","kept_because":"pause"})"));
        // The one of 2024 is past a year: it went with the save that kept a new one.
        const auto previous = m_contrats.previousContrats(m_user, QStringLiteral("K1"));
        QCOMPARE(int(previous.size()), 2);
        QCOMPARE(previous.back()["data"]["n"].get<int>(), -1);
    }

    // Upper-casing must reach beyond ASCII: é has to become É for both spellings to name one
    // record.
    void unicodeUpperCase() {
        m_contrats.saveContrat(m_user, QStringLiteral("élan-1"), Json::object(), std::nullopt);
        QVERIFY(m_contrats.getContrat(m_user, QStringLiteral("ÉLAN-1")));
    }

    void refusedWriteIsReportedAndChangesNothing() {
        m_contrats.saveContrat(m_user, QStringLiteral("A1"), Json::object(), std::nullopt);
        // Taken before refusing starts, so the comparison covers the full stored text, version and
        // time included.
        const auto before = m_kv.get(keys::contrats);
        m_kv.setRefusing(true);
        QVERIFY_THROWS_EXCEPTION(
            StoreError, m_contrats.saveContrat(m_user, QStringLiteral("A1"), Json::object(), 0));
        QCOMPARE(m_kv.get(keys::contrats), before);
    }

    void legacyContractsAreCopiedBeforeTheFirstRead() {
        MemoryKeyValueStore kv;
        // Only the legacy key is filled and nothing is saved before the read, so version 3 can
        // only come from the copy.
        kv.set(keys::legacyContrats, R"({"OLD1":{"ref":"OLD1","version":3}})");
        LegacyKeyMigration migration(kv);
        ContratStore contrats(kv, migration, m_clock);
        QCOMPARE((*contrats.getContrat(m_user, QStringLiteral("old1")))["version"].get<int>(), 3);
    }

    // Merging works on top-level members: a saved one replaces the old value in its place, as
    // colonnes does with 1, and the others stay. Stored text that is unreadable or null is treated
    // as absent.
    void preferencesMerge_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QString() << R"({"colonnes":{"validation":2}})";
        QTest::newRow("keeps other members in place")
            << R"({"colonnes":1,"autre":true})"
            << R"({"colonnes":{"validation":2},"autre":true})";
        QTest::newRow("unreadable") << "{x"
                                    << R"({"colonnes":{"validation":2}})";
        QTest::newRow("null") << "null"
                              << R"({"colonnes":{"validation":2}})";
    }
    void preferencesMerge() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        // init clears only the contracts key, so the settings of the row before are removed here.
        m_kv.remove(keys::preferences);
        if (!stored.isEmpty())
            m_kv.set(keys::preferences, stored.toStdString());
        PreferencesStore preferences(m_kv, m_migration);
        preferences.saveSettings(m_user, Json::parse(R"({"colonnes":{"validation":2}})"));
        QCOMPARE(QString::fromStdString(*m_kv.get(keys::preferences)), expected);
        QVERIFY(preferences.getSettings(m_user) == parseJson(expected.toStdString()));
    }

    // Reading damaged settings yields no value instead of throwing.
    void unreadablePreferencesAreAbsent() {
        m_kv.set(keys::preferences, "{x");
        PreferencesStore preferences(m_kv, m_migration);
        QVERIFY(!preferences.getSettings(m_user));
    }
};

// The tests need an event-loop application but no GUI. The moc output is included after it because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestContratStore)
#include "tst_contrat_store.moc"
