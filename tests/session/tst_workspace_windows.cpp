// Two windows over one store: neither loses the other's cases nor its saves.
#include "WorkspaceFixture.h"
#include "rules/CorrectionsCles.h"
#include "store/VersionKeeping.h"
#include "store/WorkspaceData.h"

#include <QTest>
#include <algorithm>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

namespace {

// A second window: its own manager and timers over the fixture's stores.
struct OtherWindow {
    explicit OtherWindow(WorkspaceFixture& f) : timers(f.clock()), manager(f.stores(), timers) {}
    ManualTimerScheduler timers;
    WorkspaceManager manager;
};

WorkspaceRecord* workspaceWithComment(WorkspaceManager& manager, const char* comment) {
    WorkspaceRecord* ws = manager.wsAdd();
    ws->data[workspaceKeys::commentaire] = comment;
    manager.markDirty(ws);
    return ws;
}

QStringList storedIds(WorkspaceFixture& f) {
    QStringList ids;
    const Json list = f.storedList();
    for (const Json& entry : list["workspaces"])
        ids << QString::fromStdString(entry["id"].get<std::string>());
    return ids;
}

} // namespace

class TestWorkspaceWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }

    // A new case open only in A survives B writing its list after A, whatever the order of the
    // closes; each window's own closes are kept.
    void eachWindowKeepsTheOthersWorkspaces_data() {
        QTest::addColumn<bool>("bClosesLast");
        QTest::newRow("B closes after A") << true;
        QTest::newRow("A closes after B") << false;
    }
    void eachWindowKeepsTheOthersWorkspaces() {
        QFETCH(bool, bClosesLast);
        WorkspaceFixture f;
        WorkspaceManager& a = f.manager();
        workspaceWithComment(a, "commun");
        a.persist();
        OtherWindow other(f);
        WorkspaceManager& b = other.manager;
        QVERIFY(b.restoreFromLS());

        const QString onlyA = workspaceWithComment(a, "seulement dans A")->id;
        const QString onlyB = workspaceWithComment(b, "seulement dans B")->id;
        // Both counted from the same stored counter: still two identifiers.
        QVERIFY(onlyA != onlyB);
        const QString closedInB = workspaceWithComment(b, "fermé dans B")->id;
        b.doClose(closedInB);

        if (bClosesLast) {
            a.persist();
            b.persist();
        } else {
            b.persist();
            a.persist();
        }
        QStringList ids = storedIds(f);
        QVERIFY2(ids.contains(onlyA) && ids.contains(onlyB),
                 qPrintable(ids.join(u' ') + u" / " + onlyA + u' ' + onlyB));
        QVERIFY(!ids.contains(closedInB));
        QCOMPARE(ids.removeDuplicates(), 0);

        QVERIFY(f.restart());
        const WorkspaceRecord* restored = f.manager().getWs(onlyA);
        QVERIFY(restored);
        QCOMPARE_JSON((*restored).data[workspaceKeys::commentaire], "seulement dans A");
    }

    // A window that merged the other's cases in keeps them in its next writes, also when the
    // store still holds its own last text; identifiers go on from the larger counter it wrote.
    void mergedWorkspacesStayInLaterWrites() {
        WorkspaceFixture f;
        WorkspaceManager& a = f.manager();
        const QString inA = workspaceWithComment(a, "dans A")->id;
        OtherWindow other(f);
        WorkspaceManager& b = other.manager;
        workspaceWithComment(b, "dans B");        // merges A's case in
        workspaceWithComment(b, "encore dans B"); // B's own text is what the store holds
        const QStringList before = storedIds(f);
        QVERIFY(before.contains(inA));
        const QString next = a.wsAdd()->id;
        QVERIFY(!before.contains(next));
        b.persist();
        const QStringList ids = storedIds(f);
        QVERIFY(ids.contains(inA) && ids.contains(next));
        QCOMPARE(QStringList(ids).removeDuplicates(), 0);
    }

    // A and B edit the same case: the second save does not silently replace the first; it
    // merges A's change (another field) with its own, and both stay available as previous
    // versions.
    void concurrentSavesKeepBothVersions() {
        WorkspaceFixture f;
        f.saveContrat(QStringLiteral("AB1"), Json{{workspaceKeys::commentaire, "départ"}});
        OtherWindow other(f);
        WorkspaceRecord* inA = f.manager().wsAdd();
        f.manager().loadByRef(inA, QStringLiteral("AB1"));
        WorkspaceRecord* inB = other.manager.wsAdd();
        other.manager.loadByRef(inB, QStringLiteral("AB1"));

        inA->data[workspaceKeys::commentaire] = "commentaire de A";
        f.manager().markDirty(inA);
        QCOMPARE(inA->notice, WorkspaceNotice::None);
        inB->data[workspaceKeys::periodes] = Json::array({periode("01/01/2020", "31/12/2020")});
        other.manager.markDirty(inB);

        QCOMPARE(inB->saveState, SaveState::Saved);
        QCOMPARE(inB->notice, WorkspaceNotice::None);
        QCOMPARE(f.contrat(QStringLiteral("AB1"))["version"].get<int>(), *inB->_version);
        QCOMPARE_JSON(inB->data[workspaceKeys::commentaire], "commentaire de A");
        QCOMPARE(int(inB->data[workspaceKeys::periodes].size()), 1);
        const auto kept = other.manager.keptVersions(inB);
        const auto keptOfA = std::find_if(kept.begin(), kept.end(), [](const Json& record) {
            return record["kept_because"] == "other_window";
        });
        QVERIFY(keptOfA != kept.end());
        QCOMPARE_JSON((*keptOfA)["data"][workspaceKeys::commentaire], "commentaire de A");
        QVERIFY(!(*keptOfA)["data"].contains(workspaceKeys::periodes));

        // B puts A's version back: a new save, the replaced one kept in turn.
        other.manager.restoreVersion(inB, *keptOfA);
        QCOMPARE(inB->saveState, SaveState::Saved);
        QCOMPARE(inB->notice, WorkspaceNotice::None);
        QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire],
                      "commentaire de A");
        QVERIFY(!f.contrat(QStringLiteral("AB1"))["data"].contains(workspaceKeys::periodes));
        QCOMPARE(
            int(other.manager.keptVersions(inB).front()["data"][workspaceKeys::periodes].size()),
            1);
    }

    // B adds a note to the comment; A, which never saw it, types a name key by key: its first
    // save merges B's note in. B's record stays among the kept versions, past the thinning,
    // until it is older than any version kept; B learns it when it comes back to the case.
    void anotherWindowsReplacedRecordStaysKept() {
        WorkspaceFixture f;
        f.saveContrat(QStringLiteral("AB1"), Json{{workspaceKeys::commentaire, "départ"}});
        f.clock().advance(versionKeeping::kDayMs);
        OtherWindow other(f);
        WorkspaceManager& a = f.manager();
        WorkspaceManager& b = other.manager;
        WorkspaceRecord* inA = a.wsAdd();
        a.loadByRef(inA, QStringLiteral("AB1"));
        WorkspaceRecord* inB = b.wsAdd();
        b.loadByRef(inB, QStringLiteral("AB1"));

        inB->data[workspaceKeys::commentaire] = "départ, note de B";
        b.markDirty(inB, WorkspaceSection::Commentaire);
        auto typeInA = [&](const QString& name) {
            for (int i = 0; i < name.size(); ++i) {
                f.timers().advance(250);
                inA->data[workspaceKeys::corrections][rules::correctionKeys::nomSouscripteur] =
                    name.left(i + 1).toStdString();
                a.markDirty(inA, WorkspaceSection::Corrections);
            }
        };
        typeInA(QStringLiteral("Martin-Lefèvre Solange"));
        QCOMPARE(inA->notice, WorkspaceNotice::None);
        QCOMPARE_JSON(inA->data[workspaceKeys::commentaire], "départ, note de B");
        auto keptNoteOfB = [&] {
            int found = 0;
            for (const Json& record : a.keptVersions(inA))
                found +=
                    record.value("kept_because", std::string()) == "other_window" &&
                    record.value("data", Json::object())
                            .value(workspaceKeys::commentaire, Json()) == Json("départ, note de B");
            return found;
        };
        QCOMPARE(keptNoteOfB(), 1);

        // B is told when it comes back to the case (another tab, then this one).
        QCOMPARE(inB->notice, WorkspaceNotice::None);
        const QString inBId = inB->id;
        b.wsAdd();
        b.activate(inBId);
        QCOMPARE(inB->notice, WorkspaceNotice::ReplacedElsewhere);

        // Months of edits in A, one a day: the days thin out, B's record stays.
        for (int day = 0; day < 200; ++day) {
            f.timers().advance(versionKeeping::kDayMs);
            typeInA(QStringLiteral("Jour %1").arg(day));
        }
        QCOMPARE(keptNoteOfB(), 1);
        QVERIFY(a.keptVersions(inA).size() < 60);
        // Past the oldest age kept, it goes too.
        f.timers().advance(versionKeeping::kMonthlyWithinMs - 200 * versionKeeping::kDayMs);
        typeInA(QStringLiteral("Plus tard"));
        QCOMPARE(keptNoteOfB(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceWindows)
#include "tst_workspace_windows.moc"
