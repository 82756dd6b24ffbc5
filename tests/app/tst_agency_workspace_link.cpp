// The open cases follow what the agency's server tells: another workstation's save is taken
// into the case open here, and who else has it open shows in its header.
#include "AgencyFixture.h"
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "agency/PgKeyValueStore.h"
#include "agency/PresenceBoard.h"
#include "agency/SaveListener.h"
#include "app/AgencyWorkspaceLink.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/MemoryKeyValueStore.h"
#include "store/SharedKeysStore.h"

#include <QSignalSpy>
#include <QTest>

using namespace ravelune;
using testing::AgencyFixture;

namespace {

// Checks, against a real server, that news from a second workstation reaches a case open in this
// one. The test opens the case through WorkspaceManager, with AgencyWorkspaceLink joining it to a
// SaveListener and a PresenceBoard, then plays the other workstation with its own board and
// contract store. waitFor() runs the event loop until the manager's signals show the expected
// state. Time comes from one manual clock that never advances here.
constexpr int kToldMs = 2000;
const QString kRef = QStringLiteral("AB1");

// This workstation's stores: its list of open cases in memory, the contracts on the server.
std::unique_ptr<store::LocalStores> storesOver(AgencyFixture& agency,
                                               testing::ManualClock*& clock) {
    auto shared = std::make_unique<store::SharedKeysStore>(
        std::make_unique<store::MemoryKeyValueStore>(), agency.programStore("poste-a"),
        store::LocalStores::sharedKeys());
    auto ownClock = std::make_unique<testing::ManualClock>(1'799'053'620'000);
    // The stores own the clock; the caller gets a plain pointer, valid only while the returned
    // LocalStores lives.
    clock = ownClock.get();
    return std::make_unique<store::LocalStores>(std::move(shared), std::move(ownClock));
}

// The condition is tested before any waiting, so a state already reached passes at once. Each
// signal allows another full wait, so kToldMs limits the silence between signals, not the total
// time. The sender is cast unchecked and must be a WorkspaceManager.
template <typename Condition>
bool waitFor(QObject* sender, void (store::WorkspaceManager::*signal)(const QString&),
             Condition condition) {
    QSignalSpy told(static_cast<store::WorkspaceManager*>(sender), signal);
    while (!condition()) {
        if (!told.wait(kToldMs))
            return condition();
    }
    return true;
}

} // namespace

class TestAgencyWorkspaceLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        if (!AgencyFixture::serverAvailable())
            QSKIP(AgencyFixture::kNoServer);
    }

    void theServersNewsReachTheOpenWorkspace() {
        AgencyFixture agency;
        agency.migrate();
        testing::ManualClock* clock = nullptr;
        auto stores = storesOver(agency, clock);
        // This first save creates version 0, the version the other workstation later names as its
        // base.
        stores->contrats().saveContrat(u"local"_qs, kRef, Json{{"commentaire", "départ"}},
                                       std::nullopt);
        testing::ManualTimerScheduler timers(*clock);
        store::WorkspaceManager manager(*stores, timers);
        agency::SaveListener saves(agency.programSettings("poste-a"));
        agency::PresenceBoard presence(agency.programSettings("poste-a"));
        QVERIFY(saves.start());
        QVERIFY(presence.start());
        // Declared after the manager, the listener and the board, so it is destroyed before them.
        // It also has to exist before the case is opened, for the opening to be told to the
        // server.
        app::AgencyWorkspaceLink link(manager, saves, presence);
        store::WorkspaceRecord* ws = manager.openReference(kRef);
        QVERIFY(ws);

        // Another workstation has it open and saves it.
        agency::PresenceBoard other(agency.programSettings("poste-b"));
        QVERIFY(other.start());
        other.setOpenReferences({kRef});
        const QString user = QString::fromStdString(testing::environment("RAVELUNE_PG_USER"));
        QVERIFY(waitFor(&manager, &store::WorkspaceManager::saveStateChanged,
                        [&] { return !ws->_sharing.openElsewhere.isEmpty(); }));
        QCOMPARE(ws->_sharing.openElsewhere, QStringList{user + u" (poste-b)"_qs});
        QSignalSpy heard(&other, &agency::PresenceBoard::changed);
        // The other board may have learnt of poste-a already; only otherwise is a change awaited.
        // The spy is created first so that no change is missed.
        QVERIFY(!other.holdersOf(kRef).empty() || heard.wait(kToldMs));
        QCOMPARE(other.holdersOf(kRef).front().workstation, u"poste-a"_qs);

        auto server = agency.programStore("poste-b");
        store::LegacyKeyMigration migration(*server);
        store::ContratStore contrats(*server, migration, *clock);
        // Saved from the current version 0 while nothing has been edited here, so the new value
        // can be taken without a conflict.
        contrats.saveContrat(u"local"_qs, kRef, Json{{"commentaire", "revu sur B"}}, 0);
        QVERIFY(waitFor(&manager, &store::WorkspaceManager::saveStateChanged,
                        [&] { return ws->_sharing.taken.has_value(); }));
        QVERIFY(ws->data["commentaire"] == "revu sur B");
        QCOMPARE(ws->_sharing.taken->user, user);
        // An exact comparison works because the clock has stood still since the start, however
        // long the waits took.
        QCOMPARE(ws->_sharing.taken->atMs, clock->nowMs());
    }
};

QTEST_GUILESS_MAIN(TestAgencyWorkspaceLink)
#include "tst_agency_workspace_link.moc"
