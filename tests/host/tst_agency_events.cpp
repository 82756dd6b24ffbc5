// What the agency's server tells reaches the open cases from the listeners' own thread: another
// workstation's save is taken and who else has the case open shows, while the interface thread
// never waits on their connections.
#include "AgencyFixture.h"
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "agency/PgKeyValueStore.h"
#include "agency/PresenceBoard.h"
#include "host/AgencyEvents.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/MemoryKeyValueStore.h"
#include "store/SharedKeysStore.h"

#include <QElapsedTimer>
#include <QTest>

using namespace ravelune;
using testing::AgencyFixture;

namespace {

constexpr int kToldMs = 3000;
const QString kRef = QStringLiteral("AB1");

// Until the condition holds, with the event loop running as the window's does; bounded.
template <typename Condition> bool eventually(Condition condition) {
    return QTest::qWaitFor(condition, kToldMs);
}

} // namespace

class TestAgencyEvents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (!AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
    }

    void newsComeFromTheListenersThread() {
        AgencyFixture agency;
        agency.migrate();
        auto shared = std::make_unique<store::SharedKeysStore>(
            std::make_unique<store::MemoryKeyValueStore>(), agency.programStore("poste-a"),
            store::LocalStores::sharedKeys());
        auto ownClock = std::make_unique<testing::ManualClock>(1'799'053'620'000);
        testing::ManualClock* clock = ownClock.get();
        store::LocalStores stores(std::move(shared), std::move(ownClock));
        stores.contrats().saveContrat(u"local"_qs, kRef, Json{{"commentaire", "départ"}},
                                      std::nullopt);
        testing::ManualTimerScheduler timers(*clock);
        store::WorkspaceManager manager(stores, timers);
        store::WorkspaceRecord* ws = manager.openReference(kRef);
        QVERIFY(ws);

        // Built and started without waiting on the server.
        QElapsedTimer built;
        built.start();
        auto events =
            std::make_unique<host::AgencyEvents>(manager, agency.programSettings("poste-a"));
        QVERIFY(built.elapsed() < 100);

        agency::PresenceBoard other(agency.programSettings("poste-b"));
        QVERIFY(other.start());
        other.setOpenReferences({kRef});
        const QString user = QString::fromStdString(testing::environment("RAVELUNE_PG_USER"));
        QVERIFY(eventually([&] { return !ws->_sharing.openElsewhere.isEmpty(); }));
        QCOMPARE(ws->_sharing.openElsewhere, QStringList{user + u" (poste-b)"_qs});

        auto server = agency.programStore("poste-b");
        store::LegacyKeyMigration migration(*server);
        store::ContratStore contrats(*server, migration, *clock);
        contrats.saveContrat(u"local"_qs, kRef, Json{{"commentaire", "revu sur B"}}, 0);
        QVERIFY(eventually([&] { return ws->_sharing.taken.has_value(); }));
        QVERIFY(ws->data["commentaire"] == "revu sur B");

        // Stopping ends the thread; the board there tells the others nothing is open any more.
        events.reset();
        QVERIFY(eventually([&] { return other.holdersOf(kRef).empty(); }));
    }
};

QTEST_GUILESS_MAIN(TestAgencyEvents)
#include "tst_agency_events.moc"
