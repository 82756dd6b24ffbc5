// What the agency store does beyond the behaviour every store shares: who saved, the program's
// role kept to rows, the layout versions, two workstations on one case, the shared keys, the
// bound on a statement's wait.
#include "AgencyFixture.h"
#include "ManualClock.h"
#include "agency/AgencyError.h"
#include "agency/PgConnection.h"
#include "agency/PgKeyValueStore.h"
#include "agency/PgSchema.h"
#include "store/ContratStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/LocalStores.h"
#include "store/SqliteKeyValueStore.h"
#include "store/StoreKeys.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <set>
#include <thread>

using namespace ravelune;
using namespace ravelune::agency;
using testing::AgencyFixture;

namespace {

// The contract store of one workstation over its own connection.
struct Workstation {
    // Members are built in the order they are declared, whatever this list says: the store comes
    // first because the migration and the contracts are built from it, and the clock, set by its
    // own initialiser, must stay declared before the contracts that receive it.
    Workstation(AgencyFixture& agency, const std::string& name)
        : store(agency.programStore(name)), migration(*store), contrats(*store, migration, clock) {}
    std::unique_ptr<PgKeyValueStore> store;
    store::LegacyKeyMigration migration;
    // Each workstation has its own clock starting at the same instant, and no test here advances
    // it: saves are told apart by version and writer, not by time.
    testing::ManualClock clock{1'765'775'204'123};
    store::ContratStore contrats;
};

// Every save in these tests writes this same content, so a version that rises or a value that is
// kept does not depend on the content having changed.
const Json kData = Json::parse(R"({"dateEffet":null,"motoMode":false,"commentaire":"x"})");

} // namespace

// Lets the enum travel in a QVariant, which the AgencyFailure column of the layout test and its
// QFETCH need. It has to stand at global scope, before the first use.
Q_DECLARE_METATYPE(ravelune::agency::AgencyFailure)

class TestAgencyStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so without a server the
    // tests are skipped rather than failed.
    void init() {
        if (!AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
    }

    void eachVersionRecordsItsUserAndWorkstation() {
        AgencyFixture agency;
        Workstation a(agency, "poste-a");
        Workstation b(agency, "poste-b");
        const QString user = QStringLiteral("local");
        // A first save, with no known version, gets version 0: the number the second workstation
        // then passes as the one it replaces.
        QCOMPARE(a.contrats.saveContrat(user, QStringLiteral("AB1"), kData, std::nullopt).version,
                 0);
        // Another workstation's save keeps the one it replaces, with its writer.
        QVERIFY(
            b.contrats.saveContrat(user, QStringLiteral("AB1"), kData, 0, store::KeepReason::Return)
                .keptReplaced);
        const std::string user_ = testing::environment("RAVELUNE_PG_USER");
        // Read through the first workstation's connection although the second one saved last, so
        // the writer's name has to come from the server.
        const auto current = a.store->savedBy(store::keys::contrats, "AB1");
        QVERIFY(current);
        QCOMPARE(current->user, user_);
        QCOMPARE(current->workstation, std::string("poste-b"));
        QVERIFY(current->at.ends_with('Z'));
        const auto kept = a.store->previousSavedBy(store::keys::contrats, "AB1");
        // One entry for two saves: the first had nothing to replace, so only the second left a
        // previous value behind.
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept[0].second.workstation, std::string("poste-a"));
        QCOMPARE(kept[0].second.user, user_);
        // The writer and the kept value are read by two calls; the sequence number is what ties
        // one to the other.
        QCOMPARE(kept[0].first, a.store->previousValues(store::keys::contrats, "AB1")[0].seq);
    }

    void programRoleChangesRowsOnly_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("create table") << QStringLiteral("CREATE TABLE intrus (x int)");
        QTest::newRow("drop table") << QStringLiteral("DROP TABLE kv_member");
        QTest::newRow("alter table") << QStringLiteral("ALTER TABLE kv ADD COLUMN x int");
        QTest::newRow("index") << QStringLiteral("CREATE INDEX intrus ON kv (value)");
        QTest::newRow("truncate") << QStringLiteral("TRUNCATE kv");
        QTest::newRow("temporary table") << QStringLiteral("CREATE TEMP TABLE intrus (x int)");
        QTest::newRow("schema") << QStringLiteral("CREATE SCHEMA intrus");
        // The only row change in this list. The role may write rows in kv, yet the layout's
        // version must stay out of its reach.
        QTest::newRow("layout") << QStringLiteral("UPDATE layout SET version = 1");
        QTest::newRow("trigger") << QStringLiteral("DROP TRIGGER kv_member_written ON kv_member");
    }

    void programRoleChangesRowsOnly() {
        QFETCH(QString, sql);
        AgencyFixture agency;
        // The tables must exist before the program's role tries anything: on an empty schema,
        // dropping or altering them would fail for want of a table, not for want of a right.
        agency.migrate();
        PgConnection program(agency.programSettings());
        // Rows it may read and write.
        program.exec("INSERT INTO kv (key, value) VALUES ('k', 'v')");
        QCOMPARE(program.exec("SELECT value FROM kv").text(0, 0), std::string("v"));
        program.exec("DELETE FROM kv");
        try {
            program.exec(sql.toUtf8().constData());
            QFAIL("the program's role changed the tables");
        } catch (const AgencyError& error) {
            // The exact code is compared so that a mistyped statement or a missing table, which
            // also raise an error, cannot pass for a refusal.
            QCOMPARE(error.sqlState(), std::string("42501")); // insufficient privilege
            QCOMPARE(error.failure(), AgencyFailure::StatementRefused);
        }
    }

    void tablesOfAnotherLayoutAreRefusedUntouched_data() {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<AgencyFailure>("failure");
        // An empty stage means that no migration is run at all: the schema exists but holds no
        // tables, and this counts as an older layout.
        QTest::newRow("never migrated") << QString() << AgencyFailure::LayoutOlder;
        QTest::newRow("older") << QStringLiteral("UPDATE layout SET version = 1")
                               << AgencyFailure::LayoutOlder;
        QTest::newRow("newer") << QStringLiteral("UPDATE layout SET version = 99")
                               << AgencyFailure::LayoutNewer;
    }

    void tablesOfAnotherLayoutAreRefusedUntouched() {
        QFETCH(QString, stage);
        QFETCH(AgencyFailure, failure);
        AgencyFixture agency;
        if (!stage.isEmpty()) {
            agency.migrate();
            agency.ownerExec(stage.toStdString());
        } else {
            agency.ownerExec("CREATE SCHEMA " + agency.schema());
        }
        // Built outside the try: the refusal is expected from the first write, and an error thrown
        // while constructing would fail the test.
        PgKeyValueStore store(agency.programSettings(), {});
        try {
            store.set("k", "v");
            QFAIL("written over tables of another layout");
        } catch (const AgencyError& error) {
            QCOMPARE(error.failure(), failure);
            QVERIFY(!std::string(error.what()).empty());
        }
        if (!stage.isEmpty()) {
            // Counted through the owner's connection, since the program's store refuses these
            // tables; zero rows shows that the refused write left nothing.
            PgConnection owner(agency.ownerSettings());
            QCOMPARE(owner.exec("SELECT count(*) FROM kv").number(0, 0), 0LL);
        } else {
            agency.ownerExec("DROP SCHEMA " + agency.schema());
        }
        // The owner refuses to bring newer tables down.
        if (failure == AgencyFailure::LayoutNewer) {
            PgConnection owner(agency.ownerSettings());
            QVERIFY_THROWS_EXCEPTION(
                AgencyError, pgSchema::migrate(owner, testing::environment("RAVELUNE_PG_USER")));
        }
    }

    // Both save the same case as fast as they can, each from the version it last wrote: no save
    // takes a version another one took, and a save over the other's says so.
    void twoWorkstationsOnOneWorkspaceNeverOverwriteSilently() {
        AgencyFixture agency;
        // A temporary workstation writes version 0, from which both threads start, and is gone at
        // the end of the statement.
        Workstation(agency, "poste-0")
            .contrats.saveContrat(QStringLiteral("local"), QStringLiteral("AB1"), kData,
                                  std::nullopt);
        constexpr int kSaves = 40;
        // Each thread writes only at its own index, and the results are read after the join, so no
        // lock is needed.
        std::vector<int> versions[2];
        int replacedNewer[2] = {0, 0};
        std::string failures[2];
        // An exception leaving the second thread would end the whole program, so each run keeps
        // its error as text, compared once both are done.
        auto work = [&](int i) {
            try {
                Workstation station(agency, i == 0 ? "poste-a" : "poste-b");
                std::optional<int> known = 0;
                for (int n = 0; n < kSaves; ++n) {
                    // The known version is the last one this workstation wrote, never the other's.
                    // If a writes 1 and b then saves from 0, b gets 2 with replacedNewer set; a,
                    // saving next from 1, gets 3 and is told too.
                    const store::SavedContrat saved = station.contrats.saveContrat(
                        QStringLiteral("local"), QStringLiteral("AB1"), kData, known);
                    versions[i].push_back(saved.version);
                    replacedNewer[i] += saved.replacedNewer ? 1 : 0;
                    known = saved.version;
                }
            } catch (const std::exception& error) {
                failures[i] = error.what();
            }
        };
        std::thread other(work, 1);
        work(0);
        other.join();
        QCOMPARE(failures[0], std::string());
        QCOMPARE(failures[1], std::string());
        // The set drops duplicates, so 80 distinct numbers running from 1 to 80 prove that no
        // version was given twice and none was skipped.
        std::set<int> all(versions[0].begin(), versions[0].end());
        all.insert(versions[1].begin(), versions[1].end());
        QCOMPARE(int(all.size()), 2 * kSaves);
        QCOMPARE(*all.begin(), 1);
        QCOMPARE(*all.rbegin(), 2 * kSaves);
        // Each run of saves of one workstation after the other's began by saying so.
        int switches = 0;
        // Pairs of version and workstation, sorted by version, give back the order in which the
        // server took the saves.
        std::vector<std::pair<int, int>> order;
        for (int i = 0; i < 2; ++i)
            for (int v : versions[i])
                order.emplace_back(v, i);
        std::sort(order.begin(), order.end());
        for (std::size_t k = 1; k < order.size(); ++k)
            switches += order[k].second != order[k - 1].second ? 1 : 0;
        // Versions 1 to 4 written by a, b, b, a make two switches, and two saves must have
        // reported a newer version: b's first and a's last. A repeated save by the same
        // workstation reports nothing.
        QCOMPARE(replacedNewer[0] + replacedNewer[1], switches);
    }

    // The cases, their versions and the configuration go to the server; what is this
    // workstation's stays in its file.
    void sharedKeysGoToTheServerTheRestStaysLocal() {
        AgencyFixture agency;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ravelune.sqlite3"));
        {
            auto stores = store::LocalStores::openUserStore(path, agency.programStore("poste-a"));
            stores->contrats().saveContrat(QStringLiteral("local"), QStringLiteral("AB1"), kData,
                                           std::nullopt);
            QVERIFY(
                stores->config().saveModule("ravelune", Json::parse(R"({"hamon":{"jours":40}})")));
            // These two keys go through the same combined store as any other, so it is the key
            // that decides where a value lands.
            stores->kv().set(store::keys::workspaces, R"({"counter":1})");
            stores->kv().set(store::keys::theme, "dark");
        }
        // A second workstation reads the server over its own store, so what it finds cannot come
        // from the first one's memory.
        auto server = agency.programStore("poste-b");
        QVERIFY(server->getMember(store::keys::contrats, "AB1"));
        QVERIFY(server->get(store::keys::config)->find("40") != std::string::npos);
        QVERIFY(!server->contains(store::keys::workspaces));
        QVERIFY(!server->contains(store::keys::theme));
        // Opened after the block above has destroyed the first stores, so it reads what they left
        // in the file.
        store::SqliteKeyValueStore file(path);
        QVERIFY(!file.contains(store::keys::contrats));
        QVERIFY(!file.contains(store::keys::config));
        QCOMPARE(*file.get(store::keys::workspaces), std::string(R"({"counter":1})"));
        QCOMPARE(*file.get(store::keys::theme), std::string("dark"));
    }

    // A statement the server takes longer than allowed to answer ends the call at the bound.
    void aSlowStatementEndsAtItsBound() {
        AgencyFixture agency;
        agency.migrate();
        AgencySettings settings = agency.programSettings();
        settings.statementTimeoutMs = 300;
        PgConnection connection(settings);
        // Connects beforehand, so that the time measured below is the statement's alone.
        connection.exec("SELECT 1");
        QElapsedTimer waited;
        waited.start();
        try {
            connection.exec("SELECT pg_sleep(20)");
            QFAIL("the statement was waited for");
        } catch (const AgencyError& error) {
            QCOMPARE(error.failure(), AgencyFailure::TimedOut);
            QCOMPARE(std::string(error.what()), failureText(AgencyFailure::TimedOut));
        }
        // The limit leaves room for a slow machine above the 300 ms bound, yet stays far below the
        // 20 s the statement would take, so passing means the call was cut short.
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));
        // The next call connects again.
        QCOMPARE(connection.exec("SELECT 2").text(0, 0), std::string("2"));
    }
};

// Supplies a main with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAgencyStore)
#include "tst_agency_store.moc"
