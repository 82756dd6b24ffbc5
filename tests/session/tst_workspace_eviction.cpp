// Opening one case too many: which case makes room, and what becomes of its content.
#include "WorkspaceFixture.h"
#include "session/WorkspaceChoice.h"
#include "store/WorkspaceData.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

// Checks eviction at two levels. The table-driven test hands lists built from short codes straight
// to chooseEviction, so the order of preference is tested with no manager or store involved. The
// other tests use openTen to fill a WorkspaceManager up to MAX_WS, then call wsAdd once more and
// look at the outcome: the open cases, the stored list, the contract records and the timers still
// pending. Each test builds its own fixture, so nothing carries over from one to the next.
class TestWorkspaceEviction : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }
    void choice_data();
    void choice();
    void evictsTheOldestSavedWorkspace();
    void saturationOpensNothing();
    void unsavedWorkspaceIsSavedBeforeEviction();
    void everyFailingSaveKeepsAllWorkspaces();
};

namespace {

// A case written as state letter, reference flag and activation time: "s+30" is a saved case
// with a reference activated at 30; "l-5" a local case without reference activated at 5.
// Letters: e empty, l local, o loading, s saved, d dirty, x error.
WorkspaceList workspacesFrom(const QStringList& codes) {
    WorkspaceList workspaces;
    for (int i = 0; i < codes.size(); ++i) {
        const QString& code = codes[i];
        auto ws = std::make_unique<WorkspaceRecord>();
        // Ids count from 1 while the table's active and evicted columns count from 0: "ws_3" is
        // the case at index 2.
        ws->id = QStringLiteral("ws_") + QString::number(i + 1);
        const QChar letter = code.at(0);
        // Any letter outside e, l, o, s and d ends up as Error, so a mistyped code gives an error
        // case instead of failing.
        ws->saveState = letter == u'e'   ? SaveState::Empty
                        : letter == u'l' ? SaveState::Local
                        : letter == u'o' ? SaveState::Loading
                        : letter == u's' ? SaveState::Saved
                        : letter == u'd' ? SaveState::Dirty
                                         : SaveState::Error;
        if (code.at(1) == u'+')
            ws->ref = QStringLiteral("REF") + QString::number(i + 1);
        // The sign is only the reference flag and is skipped here: "e-90" is activated at 90, not
        // at -90.
        ws->lastActivated = code.mid(2).toLongLong();
        workspaces.push_back(std::move(ws));
    }
    return workspaces;
}

} // namespace

void TestWorkspaceEviction::choice_data() {
    QTest::addColumn<QStringList>("workspaces");
    QTest::addColumn<int>("active");
    // Ids of the cases already ruled out, not positions in the list.
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<int>("evicted"); // -1: none can go
    QTest::addColumn<EvictionReason>("reason");
    using L = QStringList;
    QTest::newRow("an empty case first, even recent")
        << L{QStringLiteral("s+1"), QStringLiteral("e-90"), QStringLiteral("l-0")} << 0 << L{} << 1
        << EvictionReason::Empty;
    QTest::newRow("empty with a failed reference counts as empty")
        << L{QStringLiteral("s+1"), QStringLiteral("e+90"), QStringLiteral("s+2")} << 0 << L{} << 1
        << EvictionReason::Empty;
    QTest::newRow("the least recent saved case") << L{QStringLiteral("s+5"), QStringLiteral("s+3"),
                                                      QStringLiteral("s+2"), QStringLiteral("d+0")}
                                                 << 3 << L{} << 2 << EvictionReason::Saved;
    // Index 0 is active, so the two cases at 0 tie and the earlier in the list, index 1, goes.
    QTest::newRow("never activated counts as 0")
        << L{QStringLiteral("s+5"), QStringLiteral("s+0"), QStringLiteral("s+0")} << 0 << L{} << 1
        << EvictionReason::Saved;
    QTest::newRow("the active case is never chosen")
        << L{QStringLiteral("e-0"), QStringLiteral("s+1")} << 0 << L{} << 1
        << EvictionReason::Saved;
    // The local case is older (0) but not eligible and index 3 is active, which leaves d at 7 and
    // x at 4: index 2 goes.
    QTest::newRow("then dirty or error, least recent")
        << L{QStringLiteral("l-0"), QStringLiteral("d+7"), QStringLiteral("x+4"),
             QStringLiteral("s+9")}
        << 3 << L{} << 2 << EvictionReason::Unsaved;
    // Same list as the row above, with its winner ws_3 (index 2) refused, so the choice falls back
    // to d at index 1.
    QTest::newRow("a refused save moves on to the next")
        << L{QStringLiteral("l-0"), QStringLiteral("d+7"), QStringLiteral("x+4"),
             QStringLiteral("s+9")}
        << 3 << L{QStringLiteral("ws_3")} << 1 << EvictionReason::Unsaved;
    // With no case to evict, the reason column is a filler that choice() does not compare.
    QTest::newRow("local and loading never go") << L{QStringLiteral("l-6"), QStringLiteral("o+3"),
                                                     QStringLiteral("l-4"), QStringLiteral("s+9")}
                                                << 3 << L{} << -1 << EvictionReason::Empty;
    QTest::newRow("every save refused") << L{QStringLiteral("d+6"), QStringLiteral("x+3")} << 0
                                        << L{QStringLiteral("ws_2")} << -1 << EvictionReason::Empty;
    QTest::newRow("only the active case")
        << L{QStringLiteral("e-6")} << 0 << L{} << -1 << EvictionReason::Empty;
}

void TestWorkspaceEviction::choice() {
    QFETCH(QStringList, workspaces);
    QFETCH(int, active);
    QFETCH(QStringList, refused);
    QFETCH(int, evicted);
    QFETCH(EvictionReason, reason);
    const WorkspaceList list = workspacesFrom(workspaces);
    const auto chosen = chooseEviction(list, list[active]->id,
                                       std::vector<QString>(refused.begin(), refused.end()));
    QCOMPARE(chosen.has_value(), evicted >= 0);
    if (chosen) {
        QCOMPARE(chosen->index, evicted);
        QCOMPARE(chosen->reason, reason);
    }
    // An empty list must give no choice rather than an index into nothing.
    QVERIFY(!chooseEviction(WorkspaceList(), QString()));
}

namespace {

// Ten open cases: the first one stays active; the nine others are prepared by `make`, the
// n-th one (from 1) activated n minutes after the start, in a shuffled tab order.
template <typename Make> void openTen(WorkspaceFixture& f, Make make) {
    WorkspaceRecord* active = f.manager().wsAdd();
    // The oldest case (n = 1) is neither first nor last in the tabs, so a choice made by position
    // instead of activation time would take the wrong one.
    const int minutes[] = {4, 1, 7, 3, 9, 2, 8, 5, 6};
    for (int n : minutes) {
        WorkspaceRecord* ws = f.manager().wsAdd();
        ws->lastActivated = WorkspaceFixture::kStart + n * 60'000;
        make(ws, n);
    }
    // An hour puts the clock past the latest activation, minute 9. Only the clock moves, not the
    // timer scheduler, so delayed saves started by `make` are still waiting when this returns.
    f.clock().advance(3'600'000);
    // Has to come after the loop: opening a case makes it the active one, and the active case is
    // never evicted.
    f.manager().activate(active->id);
    // One active case plus nine others: these tests rely on MAX_WS being 10.
    QCOMPARE(f.manager().count(), MAX_WS);
}

} // namespace

void TestWorkspaceEviction::evictsTheOldestSavedWorkspace() {
    WorkspaceFixture f;
    openTen(f, [&](WorkspaceRecord* ws, int n) {
        f.manager().loadByRef(ws, QStringLiteral("AB") + QString::number(n));
    });
    WorkspaceRecord* added = f.manager().wsAdd();
    QCOMPARE(f.manager().count(), MAX_WS);
    QCOMPARE(f.manager().activeWs(), added);
    for (WorkspaceRecord* ws : f.manager().workspaces())
        QVERIFY(ws->ref != QStringLiteral("AB1"));
    // No timer was advanced, so the stored list must already be up to date when wsAdd returns.
    QCOMPARE(int(f.storedList()["workspaces"].size()), MAX_WS);
}

void TestWorkspaceEviction::saturationOpensNothing() {
    WorkspaceFixture f;
    openTen(f, [&](WorkspaceRecord* ws, int n) {
        // Content without a reference makes the case local, a state that is never evicted, so all
        // nine block the opening.
        ws->data[workspaceKeys::commentaire] = "affaire " + std::to_string(n);
        f.manager().markDirty(ws);
    });
    const QString active = f.manager().activeWsId();
    QCOMPARE(f.manager().wsAdd(), nullptr);
    QCOMPARE(f.takeDiagnostics(),
             QStringList{QStringLiteral("saturation: no open case can make room "
                                        "without loss, none opened")});
    QCOMPARE(f.manager().count(), MAX_WS);
    QCOMPARE(f.manager().activeWsId(), active);
    for (WorkspaceRecord* ws : f.manager().workspaces()) {
        if (ws->id != active)
            QCOMPARE(ws->saveState, SaveState::Local);
    }
    QCOMPARE(int(f.storedList()["workspaces"].size()), MAX_WS);
}

void TestWorkspaceEviction::unsavedWorkspaceIsSavedBeforeEviction() {
    WorkspaceFixture f;
    openTen(f, [&](WorkspaceRecord* ws, int n) {
        // Only these two cases can be evicted, the seven others being local. AB2, activated at
        // minute 2, is older than AB4 and must go first.
        if (n == 4 || n == 2) {
            f.manager().loadByRef(ws, QStringLiteral("AB") + QString::number(n));
            ws->data[workspaceKeys::commentaire] = "en cours " + std::to_string(n);
            f.manager().markDirtyDebounced(ws);
        } else {
            ws->data[workspaceKeys::commentaire] = "local";
            f.manager().markDirty(ws);
        }
    });
    QCOMPARE(f.timers().pendingCount(), 2);
    f.manager().wsAdd();
    // The debounce has not elapsed, so this record can only come from a save made by the eviction
    // itself.
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB2"))["data"][workspaceKeys::commentaire],
                  "en cours 2");
    // Only the evicted case is written early; the other candidate keeps its normal delay.
    QVERIFY(f.contrat(QStringLiteral("AB4")).is_null());
    for (WorkspaceRecord* ws : f.manager().workspaces())
        QVERIFY(ws->ref != QStringLiteral("AB2"));
    QCOMPARE(f.timers().pendingCount(), 1); // AB4's delayed save still waits
    f.timers().advance(kSaveDebounceMs);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB4"))["data"][workspaceKeys::commentaire],
                  "en cours 4");
}

void TestWorkspaceEviction::everyFailingSaveKeepsAllWorkspaces() {
    WorkspaceFixture f;
    openTen(f, [&](WorkspaceRecord* ws, int n) {
        f.manager().loadByRef(ws, QStringLiteral("AB") + QString::number(n));
        ws->data[workspaceKeys::commentaire] = "en cours " + std::to_string(n);
        f.manager().markDirtyDebounced(ws);
    });
    // Refusal starts only after openTen, so that the cases are set up against a working store.
    f.kv().setRefusingMembers(true);
    QCOMPARE(f.manager().wsAdd(), nullptr);
    // Each of the nine was tried, and said so, then nothing was opened.
    const QStringList lines = f.takeDiagnostics();
    // Nine save errors and the final saturation line make ten, which is MAX_WS.
    QCOMPARE(lines.size(), MAX_WS);
    QCOMPARE(lines.filter(QStringLiteral("save error")).size(), MAX_WS - 1);
    QVERIFY(lines.last().startsWith(QStringLiteral("saturation")));
    QCOMPARE(f.manager().count(), MAX_WS);
    int failed = 0;
    for (WorkspaceRecord* ws : f.manager().workspaces()) {
        // The active case was never given a reference and takes no part in the saves.
        if (ws->ref.isEmpty())
            continue;
        QCOMPARE(ws->saveState, SaveState::Error);
        // A failed save leaves a retry armed, which the end of this test depends on.
        QVERIFY(f.manager().hasPendingTimer(ws->id));
        ++failed;
    }
    // Without this count the loop would also pass if it had skipped every case.
    QCOMPARE(failed, MAX_WS - 1);

    // Once the store accepts, the retries save them and the next case can be opened.
    f.kv().setRefusingMembers(false);
    f.timers().advance(kSaveRetryMs);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire],
                  "en cours 1");
    // The retries turned the error cases into saved ones, so the least recent, AB1, can now make
    // room.
    QVERIFY(f.manager().wsAdd());
    for (WorkspaceRecord* ws : f.manager().workspaces())
        QVERIFY(ws->ref != QStringLiteral("AB1"));
}

QTEST_GUILESS_MAIN(TestWorkspaceEviction)
#include "tst_workspace_eviction.moc"
