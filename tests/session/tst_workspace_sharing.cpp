// Two workstations on one case: another's save is taken, merged field by field with what is
// typed here, or, when both changed the same field, left to the broker; nothing is lost.
#include "WorkspaceFixture.h"
#include "store/WorkspaceData.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

namespace {

// A second workstation: its own manager and timers over the fixture's (shared) stores.
struct OtherPost {
    // Both posts take the fixture's clock and stores, so they share stored records and the time,
    // while each keeps its own pending timers and open cases.
    explicit OtherPost(WorkspaceFixture& f) : timers(f.clock()), manager(f.stores(), timers) {}
    // Must stay declared before `manager`: members are built in declaration order, and the
    // manager's constructor is handed these timers.
    ManualTimerScheduler timers;
    WorkspaceManager manager;
};

const QString kRef = QStringLiteral("AB1");

// The common base of the merges below: one comment and one period. Tests add a second period by
// writing index 1, which extends the array from size 1 to 2.
Json startingWorkspace() {
    return Json{{workspaceKeys::commentaire, "départ"},
                {workspaceKeys::periodes, Json::array({periode("01/01/2020", "31/12/2020")})}};
}

// How the other save reaches this workstation: announced by the server, or found by this
// workstation's own save.
enum class Learnt { Told, Racing };

// Kept versions whose content holds the value at the member.
int keptWith(WorkspaceManager& manager, const WorkspaceRecord* ws, const char* member,
             const Json& value) {
    // A record without "data", or without the member, yields null instead of throwing, so it
    // doesn't match the text values looked for here.
    int found = 0;
    for (const Json& kept : manager.keptVersions(ws))
        found += kept.value("data", Json::object()).value(member, Json()) == value ? 1 : 0;
    return found;
}

} // namespace

// Needed for these enums to travel through QTest::addColumn and QFETCH. The macro has to stand at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Learnt)
Q_DECLARE_METATYPE(ravelune::store::MergeSide)

class TestWorkspaceSharing : public QObject {
    Q_OBJECT

    WorkspaceRecord* open(WorkspaceManager& manager) {
        WorkspaceRecord* ws = manager.wsAdd();
        manager.loadByRef(ws, kRef);
        return ws;
    }

    // Call it only once the other save is in the store and this side has a debounced edit waiting.
    // Told passes the stored version on; Racing ignores `stored` and lets this side's own timer
    // fire, so its save runs into the newer record.
    void learn(Learnt learnt, OtherPost& here, const Json& stored, WorkspaceFixture& f) {
        if (learnt == Learnt::Told) {
            here.manager.contratSavedElsewhere(kRef, stored["version"].get<int>(),
                                               QStringLiteral("marie"), QStringLiteral("poste-2"),
                                               f.clock().nowMs());
        } else {
            here.timers.advance(kSaveDebounceMs);
        }
    }

private Q_SLOTS:
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }

    void anotherSaveIsTakenWhenNothingIsUnsaved() {
        WorkspaceFixture f;
        f.saveContrat(kRef, startingWorkspace());
        OtherPost here(f);
        WorkspaceRecord* mine = open(here.manager);
        WorkspaceRecord* theirs = open(f.manager());
        theirs->data[workspaceKeys::commentaire] = "revu par Marie";
        // Saves at once, without a timer, so `_version` already holds the new number when it is
        // announced below.
        f.manager().markDirty(theirs);
        // Separates the time of the save from that of the announcement: `atMs` is checked against
        // the second, and a time taken at the save would be 60 s short.
        f.clock().advance(60'000);

        here.manager.contratSavedElsewhere(kRef, *theirs->_version, QStringLiteral("marie"),
                                           QStringLiteral("poste-2"), f.clock().nowMs());
        QCOMPARE(mine->saveState, SaveState::Saved);
        QCOMPARE(mine->_version, theirs->_version);
        QCOMPARE_JSON(mine->data[workspaceKeys::commentaire], "revu par Marie");
        QVERIFY(mine->_sharing.taken);
        QCOMPARE(mine->_sharing.taken->user, QStringLiteral("marie"));
        QCOMPARE(mine->_sharing.taken->atMs, f.clock().nowMs());
        // A save of the version already held changes nothing.
        mine->_sharing.taken.reset();
        // `taken` was emptied by hand just before, so it would be set again only if this call
        // treated the held version as a new one.
        here.manager.contratSavedElsewhere(kRef, *theirs->_version, QStringLiteral("marie"),
                                           QStringLiteral("poste-2"), f.clock().nowMs());
        QVERIFY(!mine->_sharing.taken);
    }

    void differentFieldsMerge_data() {
        QTest::addColumn<Learnt>("learnt");
        QTest::newRow("announced") << Learnt::Told;
        QTest::newRow("two saves racing") << Learnt::Racing;
    }
    // Three-way merge: against the starting content, this side changed only the periods and the
    // other only the comment, so the result takes one change from each and asks nothing.
    void differentFieldsMerge() {
        QFETCH(Learnt, learnt);
        WorkspaceFixture f;
        f.saveContrat(kRef, startingWorkspace());
        OtherPost here(f);
        WorkspaceRecord* mine = open(here.manager);
        WorkspaceRecord* theirs = open(f.manager());
        // Here a second period is typed (the comment waits for its debounce: still unsaved)…
        mine->data[workspaceKeys::periodes][1] = periode("01/01/2021", "31/12/2021");
        // The same text as the base, so the comment counts as untouched here and the other side's
        // new one must win.
        mine->data[workspaceKeys::commentaire] = "départ";
        // The debounced form leaves the edit unsaved with its timer pending; an immediate save
        // would go in before the other one and leave nothing to merge.
        here.manager.markDirtyDebounced(mine);
        QCOMPARE(mine->saveState, SaveState::Dirty);
        // … while the other workstation saves a new comment.
        theirs->data[workspaceKeys::commentaire] = "revu par Marie";
        f.manager().markDirty(theirs);
        const int theirVersion = *theirs->_version;

        learn(learnt, here, f.contrat(kRef), f);

        // No timer is advanced after `learn`, so in the announced row the merge and its save both
        // happen inside the announcement call.
        QCOMPARE(mine->saveState, SaveState::Saved);
        QCOMPARE(mine->notice, WorkspaceNotice::None);
        QCOMPARE_JSON(mine->data[workspaceKeys::commentaire], "revu par Marie");
        QCOMPARE(int(mine->data[workspaceKeys::periodes].size()), 2);
        const Json stored = f.contrat(kRef);
        QCOMPARE(stored["version"].get<int>(), *mine->_version);
        // Strictly greater: the merge is written as a save of its own on top of the other's
        // version, not just adopted on screen.
        QVERIFY(*mine->_version > theirVersion);
        QCOMPARE_JSON(stored["data"][workspaceKeys::commentaire], "revu par Marie");
        QCOMPARE(int(stored["data"][workspaceKeys::periodes].size()), 2);
        // Both sides stay among the kept versions: the other's record and this side's own.
        QCOMPARE(keptWith(here.manager, mine, workspaceKeys::commentaire, "revu par Marie"), 1);
        // The record marked "merge" holds this side as it was before merging: the old comment, but
        // already both periods.
        int ownKept = 0;
        for (const Json& kept : here.manager.keptVersions(mine)) {
            if (kept.value("kept_because", std::string()) == "merge") {
                ++ownKept;
                QCOMPARE_JSON(kept["data"][workspaceKeys::commentaire], "départ");
                QCOMPARE(int(kept["data"][workspaceKeys::periodes].size()), 2);
            }
        }
        QCOMPARE(ownKept, 1);
        QVERIFY(mine->_sharing.taken);
        // A racing save meets only the stored record and cannot tell who wrote it, so the name
        // stays empty until the announcement below, whose version is by then older than the one
        // held.
        QCOMPARE(mine->_sharing.taken->user,
                 learnt == Learnt::Told ? QStringLiteral("marie") : QString());
        if (learnt == Learnt::Racing) {
            // The server's announcement comes just after: now the header can name them.
            here.manager.contratSavedElsewhere(kRef, theirVersion, QStringLiteral("marie"),
                                               QStringLiteral("poste-2"), f.clock().nowMs());
            QCOMPARE(mine->_sharing.taken->user, QStringLiteral("marie"));
        }
        // The other workstation, told in turn, takes the merge.
        f.manager().contratSavedElsewhere(kRef, *mine->_version, QStringLiteral("paul"),
                                          QStringLiteral("poste-1"), f.clock().nowMs());
        QCOMPARE_JSON(theirs->data, mine->data);
    }

    void theSameFieldAsks_data() {
        QTest::addColumn<Learnt>("learnt");
        QTest::addColumn<MergeSide>("choice");
        QTest::newRow("announced, keeps its own") << Learnt::Told << MergeSide::Mine;
        QTest::newRow("announced, takes theirs") << Learnt::Told << MergeSide::Theirs;
        QTest::newRow("racing, takes theirs") << Learnt::Racing << MergeSide::Theirs;
    }
    // Both sides change the comment from "départ", so it needs a choice. The second period is
    // added on this side only and merges without a question.
    void theSameFieldAsks() {
        QFETCH(Learnt, learnt);
        QFETCH(MergeSide, choice);
        WorkspaceFixture f;
        f.saveContrat(kRef, startingWorkspace());
        OtherPost here(f);
        WorkspaceRecord* mine = open(here.manager);
        WorkspaceRecord* theirs = open(f.manager());
        mine->data[workspaceKeys::commentaire] = "client rappelé";
        mine->data[workspaceKeys::periodes][1] = periode("01/01/2021", "31/12/2021");
        here.manager.markDirtyDebounced(mine);
        theirs->data[workspaceKeys::commentaire] = "revu par Marie";
        f.manager().markDirty(theirs);
        // Read after the other's save, so an unchanged number later proves that nothing from this
        // side was written.
        const int storedBefore = f.contrat(kRef)["version"].get<int>();

        learn(learnt, here, f.contrat(kRef), f);

        // Nothing written; this side's values stay on screen and in the list of open cases.
        QCOMPARE(f.contrat(kRef)["version"].get<int>(), storedBefore);
        QCOMPARE(mine->saveState, SaveState::Dirty);
        QCOMPARE(mine->notice, WorkspaceNotice::ChoiceWaiting);
        // A debounce timer left running would try to save while the choice is still open.
        QVERIFY(!here.manager.hasPendingTimer(mine->id));
        QCOMPARE_JSON(mine->data[workspaceKeys::commentaire], "client rappelé");
        here.manager.persist();
        QCOMPARE_JSON(f.storedEntry(mine->id)["pendingData"][workspaceKeys::commentaire],
                      "client rappelé");
        QVERIFY(mine->_sharing.merge);
        // A reference into the pending merge: read it before `settleMerge`, which empties `merge`.
        const auto& conflicts = mine->_sharing.merge->conflicts;
        // One conflict although two fields differ from the base: the periods changed on one side
        // only.
        QCOMPARE(int(conflicts.size()), 1);
        QCOMPARE(conflicts[0].path, QStringLiteral("commentaire"));
        QCOMPARE_JSON(conflicts[0].mine, "client rappelé");
        QCOMPARE_JSON(conflicts[0].theirs, "revu par Marie");
        // Saving again (another edit meanwhile) still asks rather than overwrite.
        here.manager.saveNow(mine);
        QCOMPARE(f.contrat(kRef)["version"].get<int>(), storedBefore);

        // The key must be the conflict's path as listed above; the side chosen applies to that
        // field alone.
        here.manager.settleMerge(mine, {{QStringLiteral("commentaire"), choice}});
        const char* chosen = choice == MergeSide::Mine ? "client rappelé" : "revu par Marie";
        QCOMPARE(mine->saveState, SaveState::Saved);
        QCOMPARE(mine->notice, WorkspaceNotice::None);
        QVERIFY(!mine->_sharing.merge);
        QCOMPARE_JSON(mine->data[workspaceKeys::commentaire], chosen);
        // Holds for Theirs too: giving up the comment does not give up the period typed here.
        QCOMPARE(int(mine->data[workspaceKeys::periodes].size()), 2);
        QCOMPARE_JSON(f.contrat(kRef)["data"][workspaceKeys::commentaire], chosen);
        // Nothing lost: both values stay among the kept versions.
        QCOMPARE(keptWith(here.manager, mine, workspaceKeys::commentaire, "client rappelé"), 1);
        QCOMPARE(keptWith(here.manager, mine, workspaceKeys::commentaire, "revu par Marie"), 1);
    }

    // A newer save arriving while the broker chooses is merged into the choice, not lost.
    void aNewerSaveWhileChoosingWaitsAgain() {
        // The comment conflict is opened by the other's first save; its second save then adds a
        // period before the choice is made.
        WorkspaceFixture f;
        f.saveContrat(kRef, startingWorkspace());
        OtherPost here(f);
        WorkspaceRecord* mine = open(here.manager);
        WorkspaceRecord* theirs = open(f.manager());
        mine->data[workspaceKeys::commentaire] = "client rappelé";
        here.manager.markDirtyDebounced(mine);
        theirs->data[workspaceKeys::commentaire] = "revu par Marie";
        f.manager().markDirty(theirs);
        here.manager.contratSavedElsewhere(kRef, *theirs->_version, QStringLiteral("marie"),
                                           QStringLiteral("poste-2"), f.clock().nowMs());
        QVERIFY(mine->_sharing.merge);
        theirs->data[workspaceKeys::periodes][1] = periode("01/01/2021", "31/12/2021");
        f.manager().markDirty(theirs);
        here.manager.contratSavedElsewhere(kRef, *theirs->_version, QStringLiteral("marie"),
                                           QStringLiteral("poste-2"), f.clock().nowMs());

        // The choice names only the comment. The period that arrived since is changed on the other
        // side alone, so it joins without being asked about.
        here.manager.settleMerge(mine, {{QStringLiteral("commentaire"), MergeSide::Mine}});
        QCOMPARE(mine->saveState, SaveState::Saved);
        QCOMPARE_JSON(f.contrat(kRef)["data"][workspaceKeys::commentaire], "client rappelé");
        // One starting period plus the one from the later save; writing the choice over the first
        // save's content would leave 1.
        QCOMPARE(int(f.contrat(kRef)["data"][workspaceKeys::periodes].size()), 2);
    }

    // Unsaved content restored after a restart still knows the version it was edited from:
    // its save merges with what another workstation saved meanwhile. Without it (a list an
    // older program wrote) the other record is kept aside, as before.
    void afterARestart_data() {
        QTest::addColumn<bool>("baseKept");
        QTest::newRow("version kept with the content") << true;
        QTest::newRow("no version in the list") << false;
    }
    void afterARestart() {
        QFETCH(bool, baseKept);
        WorkspaceFixture f;
        f.saveContrat(kRef, startingWorkspace());
        WorkspaceRecord* mine = open(f.manager());
        mine->data[workspaceKeys::commentaire] = "client rappelé";
        f.manager().markDirtyDebounced(mine);
        f.manager().persist();
        // `persist` stores the base beside the unsaved content; the second row removes it below to
        // imitate a list without one.
        QVERIFY(f.storedEntry(mine->id).contains("pendingBase"));
        if (!baseKept) {
            Json list = f.storedList();
            for (Json& entry : list["workspaces"])
                entry.erase("pendingBase");
            f.setStoredList(list);
        }
        // Another workstation saves meanwhile.
        Json theirs = startingWorkspace();
        // Keeps the starting comment, so it conflicts with nothing typed here: with a base the two
        // can merge fully.
        theirs[workspaceKeys::periodes][1] = periode("01/01/2021", "31/12/2021");
        // Written straight to the store, past the manager, so the open case hears nothing of it
        // before the restart.
        f.stores().contrats().saveContrat(QStringLiteral("local"), kRef, theirs, 0);
        QVERIFY(f.restart());

        WorkspaceRecord* restored = f.manager().workspaces().front();
        // Already saved with no timer advanced: the restored content is written during the restart
        // itself.
        QCOMPARE(restored->saveState, SaveState::Saved);
        QCOMPARE_JSON(restored->data[workspaceKeys::commentaire], "client rappelé");
        // With the base, the other's period is recognised as an addition and merged: 1 + 1 = 2.
        // Without it this side's record stands with its single period.
        QCOMPARE(int(restored->data[workspaceKeys::periodes].size()), baseKept ? 2 : 1);
        QCOMPARE(int(f.contrat(kRef)["data"][workspaceKeys::periodes].size()), baseKept ? 2 : 1);
        // Two periods with "départ" fits only the other workstation's record: the starting one has
        // one period, and this side's comment is "client rappelé". It must be kept in both rows,
        // merged or not.
        int keptOther = 0;
        for (const Json& kept : f.manager().keptVersions(restored))
            keptOther += kept["data"][workspaceKeys::periodes].size() == 2 &&
                                 kept["data"][workspaceKeys::commentaire] == "départ"
                             ? 1
                             : 0;
        QCOMPARE(keptOther, 1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestWorkspaceSharing)
#include "tst_workspace_sharing.moc"
