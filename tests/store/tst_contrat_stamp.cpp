// A save learns the version and the time of the record it replaces from the record's stamp,
// without reading the record; records written without a stamp (an earlier layout, a restore)
// are read as before.
#include "ManualClock.h"
#include "store/ContratStore.h"
#include "store/KeptVersionStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/MemoryKeyValueStore.h"
#include "store/SqliteKeyValueStore.h"
#include "store/StoreKeys.h"
#include "store/VersionKeeping.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace ravelune;
using namespace ravelune::store;

namespace {

// A file of the layout before stamps, holding one contract saved at version 4.
constexpr char kLayoutBeforeStamps[] = R"sql(
CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT, split INTEGER NOT NULL DEFAULT 0);
CREATE TABLE kv_member (key TEXT NOT NULL, member TEXT NOT NULL, seq INTEGER NOT NULL,
  value TEXT NOT NULL, PRIMARY KEY (key, member));
CREATE INDEX kv_member_order ON kv_member (key, seq);
INSERT INTO kv VALUES ('ravelune_portable_contrats_v1', NULL, 1);
INSERT INTO kv_member VALUES ('ravelune_portable_contrats_v1', 'AB123', 1,
  '{"user_id":"local","ref":"AB123","data":{"x":1},"version":4,"updated_at":"2025-12-15T05:00:00.000Z"}');
PRAGMA user_version = 1;
)sql";

void execRaw(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

struct Saved {
    int version;
    bool kept;
    friend bool operator==(const Saved&, const Saved&) = default;
};

// The record and the versions it kept, as texts.
std::vector<std::string> storedTexts(KeyValueStore& kv) {
    std::vector<std::string> texts{*kv.getMember(keys::contrats, "AB123")};
    for (const PreviousValue& kept : kv.previousValues(keys::contrats, "AB123"))
        texts.push_back(kept.value);
    return texts;
}

// The same steps of a broker's day over a store: saves spaced by `gapsMs`, each with the known
// version when `withKnown`, a restore of the record without its stamp in the middle.
std::vector<Saved> day(KeyValueStore& kv, const std::vector<qint64>& gapsMs, bool withKnown) {
    LegacyKeyMigration migration(kv);
    testing::ManualClock clock(1'765'775'204'123);
    ContratStore contrats(kv, migration, clock);
    std::vector<Saved> saved;
    std::optional<int> known;
    for (std::size_t i = 0; i < gapsMs.size(); ++i) {
        clock.advance(gapsMs[i]);
        if (i == gapsMs.size() / 2) {
            // What a restore writes: the record alone, a later version than this window knew.
            Json record = *contrats.getContrat(QStringLiteral("local"), QStringLiteral("AB123"));
            record["version"] = record["version"].get<int>() + 10;
            kv.setMember(keys::contrats, "AB123", dumpCompact(record));
        }
        const SavedContrat one =
            contrats.saveContrat(QStringLiteral("local"), QStringLiteral("AB123"),
                                 Json{{"n", int(i)}}, withKnown ? known : std::nullopt);
        known = one.version;
        saved.push_back({one.version, one.keptReplaced});
    }
    return saved;
}

} // namespace

class TestContratStamp : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_workspace = 0;
    QString freshPath() { return m_dir.filePath(QStringLiteral("%1.sqlite3").arg(++m_workspace)); }

private Q_SLOTS:
    // Versions, the other window's record followed, the versions kept and their texts come out
    // the same from the stamps and the records' texts as from reading every record (a store
    // without stamps).
    void stampsGiveWhatTheRecordsSay_data() {
        QTest::addColumn<bool>("withKnown");
        QTest::newRow("versions known") << true;
        QTest::newRow("versions read from the store") << false;
    }
    void stampsGiveWhatTheRecordsSay() {
        QFETCH(bool, withKnown);
        const qint64 pause = versionKeeping::kPauseMs;
        const qint64 oneDay = 24 * 3600 * 1000;
        const std::vector<qint64> gaps{0,  100,    100, pause,  100, 100,        pause + 1,
                                       50, oneDay, 100, oneDay, 100, 7 * oneDay, 100};
        MemoryKeyValueStore memory;
        SqliteKeyValueStore sqlite(freshPath(), {keys::contrats});
        const std::vector<Saved> fromRecords = ::day(memory, gaps, withKnown);
        QCOMPARE(::day(sqlite, gaps, withKnown), fromRecords);
        QVERIFY(sqlite.memberStamp(keys::contrats, "AB123"));
        QCOMPARE(storedTexts(sqlite), storedTexts(memory));
    }

    // A file from before stamps is brought up to date at opening, in its transaction; its
    // record's version and time are read from the record, and its next save stamps it.
    void fileBeforeStampsGoesOnFromItsVersions() {
        const QString path = freshPath();
        execRaw(path, kLayoutBeforeStamps);
        SqliteKeyValueStore kv(path, {keys::contrats});
        QCOMPARE(kv.memberStamp(keys::contrats, "AB123"), std::nullopt);
        LegacyKeyMigration migration(kv);
        testing::ManualClock clock(1'765'775'204'123); // 2025-12-15T05:06:44.123Z
        ContratStore contrats(kv, migration, clock);
        // Saved over six minutes ago: the record is kept as the state before the pause.
        const SavedContrat first = contrats.saveContrat(
            QStringLiteral("local"), QStringLiteral("AB123"), Json{{"x", 2}}, std::nullopt);
        QCOMPARE(first.version, 5);
        QVERIFY(first.keptReplaced);
        QVERIFY(kv.memberStamp(keys::contrats, "AB123"));
        clock.advance(100);
        const SavedContrat second = contrats.saveContrat(
            QStringLiteral("local"), QStringLiteral("AB123"), Json{{"x", 3}}, std::nullopt);
        QCOMPARE(second.version, 6);
        QVERIFY(!second.keptReplaced);
        QVERIFY(contrats.previousContrats(QStringLiteral("local"), QStringLiteral("AB123"))
                    .front()["version"] == Json(4));
    }
};

QTEST_GUILESS_MAIN(TestContratStamp)
#include "tst_contrat_stamp.moc"
