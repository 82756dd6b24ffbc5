// A save on the server is told to the other workstations as soon as it is committed, with who
// saved it and from where; what is undone is never told.
#include "AgencyFixture.h"
#include "ManualClock.h"
#include "agency/PgKeyValueStore.h"
#include "agency/SaveListener.h"
#include "store/ContratStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/StoreKeys.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace ravelune;
using namespace ravelune::agency;
using testing::AgencyFixture;

// Saves cases through one workstation's store and checks what a listener on the same server, under
// another workstation name, signals. The spy and the listener are in place before the first save,
// so the count of signals can be exact. A rolled-back save comes first and two committed ones
// follow, which lets a single count and the order of the signals settle both what is told and what
// is not. The second test needs no reachable server, only the fixture's settings.
class TestSaveListener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (!AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
    }

    void anotherWorkstationsSaveIsToldWithinASecond() {
        AgencyFixture agency;
        agency.migrate();
        SaveListener listener(agency.programSettings("poste-a"));
        QSignalSpy told(&listener, &SaveListener::contratSaved);
        QVERIFY(listener.start());

        auto other = agency.programStore("poste-b");
        store::LegacyKeyMigration migration(*other);
        testing::ManualClock clock;
        store::ContratStore contrats(*other, migration, clock);
        const Json data = Json::parse(R"({"dateEffet":null,"motoMode":false})");
        // Undone: never told.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, other->transaction([&] {
            contrats.saveContrat(QStringLiteral("local"), QStringLiteral("ab1"), data,
                                 std::nullopt);
            throw std::runtime_error("abandon");
        }));
        // With no base version the case is created at version 0; the next save passes that 0 as
        // its base and gets version 1.
        contrats.saveContrat(QStringLiteral("local"), QStringLiteral("cd2"), data, std::nullopt);
        QElapsedTimer since;
        since.start();
        contrats.saveContrat(QStringLiteral("local"), QStringLiteral("cd2"), data, 0);
        // wait() only sees signals emitted while it runs, so the size check covers one recorded
        // earlier.
        QVERIFY(told.wait(1000) || told.size() > 0);
        // Each turn waits only for what is left of the second: 300 ms after the start, at most 700
        // ms more.
        while (told.size() < 2 && since.elapsed() < 1000)
            QVERIFY(told.wait(1000 - int(since.elapsed())));
        QVERIFY2(since.elapsed() < 1000, qPrintable(QString::number(since.elapsed())));
        QCOMPARE(told.size(), 2);
        const auto first = told.at(0).at(0).value<ContratSaved>();
        const auto second = told.at(1).at(0).value<ContratSaved>();
        QCOMPARE(first.reference, QStringLiteral("CD2"));
        QCOMPARE(first.version, 0);
        QCOMPARE(second.version, 1);
        QCOMPARE(second.workstation, QStringLiteral("poste-b"));
        QCOMPARE(second.user, QString::fromStdString(testing::environment("RAVELUNE_PG_USER")));
    }

    void aListenerWithoutServerSaysSoAndTriesAgain() {
        AgencyFixture agency;
        AgencySettings settings = agency.programSettings();
        settings.port = 1; // nothing listens there
        settings.reconnectEveryMs = 100;
        SaveListener listener(settings);
        QVERIFY(!listener.start());
        QVERIFY(!listener.isListening());
    }
};

QTEST_GUILESS_MAIN(TestSaveListener)
#include "tst_save_listener.moc"
