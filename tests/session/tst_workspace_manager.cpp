// Opening, activating, closing, clearing and cleaning open cases; the list of open cases.
#include "WorkspaceFixture.h"
#include "rules/CorrectionsCles.h"
#include "rules/PeriodesLignes.h"
#include "store/WorkspaceData.h"

#include <QSignalSpy>
#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

// Checks the life of open cases: opening, activating, saving, clearing and closing them, and what
// the stored list says after each step. Most tests open cases with wsAdd, bring them into a given
// state with loadByRef, markDirty or markDirtyDebounced, run one closing or cleaning operation,
// then check the manager, the records and the list together. The order of set-up matters: writes
// are refused only after the loads, and a debounced edit stays Dirty until a timer, a save or a
// close deals with it. The clock and timers belong to the fixture, so tests move time themselves.
class TestWorkspaceManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }
    void firstWorkspaceIsNouveauAndPersisted();
    void persistWritesContentOnlyWhenUnsaved();
    void hasAnyInput_data();
    void hasAnyInput();
    void isSafeToClose_data();
    void isSafeToClose();
    void doClose_data();
    void doClose();
    void closingTheLastWorkspaceOpensNouveau();
    void closeAfterSaveSavesThenCloses_data();
    void closeAfterSaveSavesThenCloses();
    void doClearKeepsTheStoredRecord();
    void toggleMoto();
    void smartCleanClosesSafeWorkspacesOnly();
    void closeUnsavedSavesThenClosesAll();
    void closeUnsavedKeepsWorkspacesWhoseSaveFails();
    void saveBeforeExit_data();
    void saveBeforeExit();
    void signalsComeAfterTheOperation();
    void unknownRecordsAreIgnored();
};

// Opening a case makes it active and writes the list at once, so a case survives even if nothing
// is typed into it.
void TestWorkspaceManager::firstWorkspaceIsNouveauAndPersisted() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    QCOMPARE(ws->id, QStringLiteral("ws_1"));
    QCOMPARE(ws->label, QStringLiteral("Nouveau"));
    QCOMPARE(ws->saveState, SaveState::Empty);
    QCOMPARE(f.manager().activeWs(), ws);
    QCOMPARE(ws->lastActivated, WorkspaceFixture::kStart);
    // The stored text is compared as a whole, which fixes the member order as well as the values.
    // The save state is not among the members, so it cannot be read back from the list.
    QCOMPARE(f.kv().writes().inner().get(keys::workspaces).value_or(""),
             std::string(R"({"counter":1,"activeId":"ws_1","workspaces":[{"id":"ws_1",)"
                         R"("label":"Nouveau","ref":"","dateEffet":null,"motoMode":false,)"
                         R"("modeAN":false,"lastActivated":1765000000000}]})"));
    // Time is moved between the steps so that the activation gets its own stamp: ws_1 goes from
    // kStart to kStart + 2000, not to the 1000 of the second opening.
    f.clock().advance(1000);
    QCOMPARE(f.manager().wsAdd()->id, QStringLiteral("ws_2"));
    f.clock().advance(1000);
    f.manager().activate(ws->id);
    QCOMPARE(ws->lastActivated, WorkspaceFixture::kStart + 2000);
    QCOMPARE_JSON(f.storedList()["activeId"], "ws_1");
    // The counter gives the next id and moves on opening, not on activation: two cases were
    // opened, so it is 2.
    QCOMPARE_JSON(f.storedList()["counter"], 2);
}

// The list carries content only for cases whose content is not in a record: localData for a case
// without a reference, pendingData for one whose save failed, neither for a saved one.
void TestWorkspaceManager::persistWritesContentOnlyWhenUnsaved() {
    WorkspaceFixture f;
    WorkspaceRecord* local = f.manager().wsAdd();
    local->data[workspaceKeys::commentaire] = "client pressé";
    local->dateEffet = rules::DateCivile{2026, 3, 15};
    f.manager().markDirty(local);
    WorkspaceRecord* saved = f.manager().wsAdd();
    f.manager().loadByRef(saved, QStringLiteral("ab1"));
    WorkspaceRecord* failing = f.manager().wsAdd();
    f.manager().loadByRef(failing, QStringLiteral("ab2"));
    // Both references are loaded before writes are refused, so the second case is Saved and the
    // third alone fails.
    f.kv().setRefusingMembers(true);
    failing->data[workspaceKeys::commentaire] = "x";
    f.manager().markDirty(failing);
    QCOMPARE(f.takeDiagnostics("^save error — case: ws_3 "), 1);

    const Json list = f.storedList();
    QCOMPARE(int(list["workspaces"].size()), 3);
    QCOMPARE_JSON(list["workspaces"][0]["localData"],
                  (Json{{workspaceKeys::commentaire, "client pressé"}}));
    // Midnight on 15 March 2026 in Paris is 23:00 UTC the day before, since summer time has not
    // started yet.
    QCOMPARE_JSON(list["workspaces"][0]["dateEffet"], "2026-03-14T23:00:00.000Z");
    QVERIFY(!list["workspaces"][0].contains("pendingData"));
    QVERIFY(!list["workspaces"][1].contains("localData"));
    QVERIFY(!list["workspaces"][1].contains("pendingData"));
    // validationHidden is present here but not in the localData above, because it is added when a
    // reference is loaded and the local case has none.
    QCOMPARE_JSON(
        list["workspaces"][2]["pendingData"],
        (Json{{workspaceKeys::validationHidden, false}, {workspaceKeys::commentaire, "x"}}));
    // Members in their fixed order.
    std::vector<std::string> members;
    // The names are collected in the order the JSON gives them. The content member must come last,
    // after the seven members that the entries share.
    for (const auto& [name, value] : list["workspaces"][2].items())
        members.push_back(name);
    QCOMPARE(members, (std::vector<std::string>{"id", "label", "ref", "dateEffet", "motoMode",
                                                "modeAN", "lastActivated", "pendingData"}));
}

// Rows say what counts as input. A reference, a date or a comment with some visible text is
// enough; a row of the periods counts through its start, its end or its indicatif.
void TestWorkspaceManager::hasAnyInput_data() {
    QTest::addColumn<QString>("ref");
    QTest::addColumn<bool>("date");
    QTest::addColumn<Json>("data");
    QTest::addColumn<bool>("expected");
    const Json none = Json::object();
    QTest::newRow("nothing") << QString() << false << none << false;
    QTest::newRow("reference") << QStringLiteral("AB1") << false << none << true;
    QTest::newRow("effect date") << QString() << true << none << true;
    QTest::newRow("comment") << QString() << false << Json{{workspaceKeys::commentaire, " ok "}}
                             << true;
    // The comment is judged after trimming, so spaces and line breaks alone are no input, while "
    // ok " in the row above is.
    QTest::newRow("blank comment")
        << QString() << false << Json{{workspaceKeys::commentaire, " \n "}} << false;
    QTest::newRow("empty rows") << QString() << false
                                << Json{{workspaceKeys::periodes, Json::array({periode("", "")})}}
                                << false;
    // The first row is blank on purpose: the search must go through the rows and not stop at the
    // first one.
    QTest::newRow("row with start")
        << QString() << false
        << Json{{workspaceKeys::periodes, {periode("", ""), periode("01/01/2020", "")}}} << true;
    QTest::newRow("row with end") << QString() << false
                                  << Json{{workspaceKeys::periodes, {periode("", "01/01/2020")}}}
                                  << true;
    QTest::newRow("row with indicatif")
        << QString() << false << Json{{workspaceKeys::periodes, {periode("", "", "RI")}}} << true;
    Json immat = periode("", "");
    immat[rules::periodes::IMMAT] = "AA-123-BB";
    // A plate does not count by itself, so a row holding nothing else is treated like an empty
    // one.
    QTest::newRow("row with plate only")
        << QString() << false << Json{{workspaceKeys::periodes, {immat}}} << false;
    // Values of the form outside the periods and the comment are ignored, even when filled in.
    QTest::newRow("form values only")
        << QString() << false
        << Json{{workspaceKeys::corrections, {{rules::correctionKeys::crmDeclare, "0.85"}}}}
        << false;
}

void TestWorkspaceManager::hasAnyInput() {
    QFETCH(QString, ref);
    QFETCH(bool, date);
    QFETCH(Json, data);
    QFETCH(bool, expected);
    // The check is static and reads just the record it is given, so a bare record without a
    // manager is enough.
    WorkspaceRecord ws;
    ws.ref = ref;
    if (date)
        ws.dateEffet = rules::DateCivile{2026, 1, 1};
    ws.data = data;
    QCOMPARE(WorkspaceManager::hasAnyInput(&ws), expected);
    // A null record has no input; callers may pass the result of a failed lookup.
    QVERIFY(!WorkspaceManager::hasAnyInput(nullptr));
}

// A case is safe to close, unsaved, or neither (a local or loading case).
void TestWorkspaceManager::isSafeToClose_data() {
    QTest::addColumn<SaveState>("state");
    QTest::addColumn<bool>("withRef");
    QTest::addColumn<bool>("safe");
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("empty") << SaveState::Empty << false << true << false;
    QTest::newRow("empty with reference") << SaveState::Empty << true << true << false;
    QTest::newRow("saved") << SaveState::Saved << true << true << false;
    // Being Saved is not enough: without a reference there is no record to find the content under,
    // so the case is not safe to close, though it is not reported as unsaved either.
    QTest::newRow("saved without reference") << SaveState::Saved << false << false << false;
    // A local case is neither safe nor unsaved here, so code that needs to handle the cases that
    // would lose content must test for Local separately.
    QTest::newRow("local") << SaveState::Local << false << false << false;
    QTest::newRow("loading") << SaveState::Loading << true << false << false;
    QTest::newRow("dirty") << SaveState::Dirty << true << false << true;
    QTest::newRow("error") << SaveState::Error << true << false << true;
}

void TestWorkspaceManager::isSafeToClose() {
    QFETCH(SaveState, state);
    QFETCH(bool, withRef);
    QFETCH(bool, safe);
    QFETCH(bool, unsaved);
    // The state is set by hand, which allows pairs such as Saved without a reference that the
    // other tests do not reach through the manager.
    WorkspaceRecord ws;
    ws.saveState = state;
    ws.ref = withRef ? QStringLiteral("AB1") : QString();
    QCOMPARE(WorkspaceManager::isSafeToClose(&ws), safe);
    QCOMPARE(store::isUnsaved(&ws), unsaved);
    QVERIFY(!WorkspaceManager::isSafeToClose(nullptr));
    QVERIFY(!store::isUnsaved(nullptr));
}

// Positions are counted from 0 among four cases, so position 1 is ws_2. When the active case is
// closed, the one that slides into its place becomes active, or the new last one if there is none.
void TestWorkspaceManager::doClose_data() {
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("closed");
    QTest::addColumn<QString>("activeAfter");
    QTest::newRow("active in the middle: the next one") << 1 << 1 << QStringLiteral("ws_3");
    QTest::newRow("active and last: the new last") << 3 << 3 << QStringLiteral("ws_3");
    QTest::newRow("active and first") << 0 << 0 << QStringLiteral("ws_2");
    // ws_1 is closed while ws_3 is active. ws_3 moves from position 2 to position 1, so the active
    // case must be remembered by id and not by position.
    QTest::newRow("another case: unchanged") << 2 << 0 << QStringLiteral("ws_3");
}

void TestWorkspaceManager::doClose() {
    QFETCH(int, active);
    QFETCH(int, closed);
    QFETCH(QString, activeAfter);
    WorkspaceFixture f;
    for (int i = 0; i < 4; ++i)
        f.manager().wsAdd();
    const auto workspaces = f.manager().workspaces();
    f.manager().activate(workspaces[active]->id);
    // The id is taken before the close, because the checks after it still need to ask for the case
    // that is gone.
    const QString closedId = workspaces[closed]->id;
    f.manager().doClose(closedId);
    QCOMPARE(f.manager().count(), 3);
    QVERIFY(!f.manager().getWs(closedId));
    QCOMPARE(f.manager().activeWsId(), activeAfter);
    // The stored list must name the new active case as well, or a restart would point at an entry
    // that no longer exists.
    QCOMPARE_JSON(f.storedList()["activeId"], activeAfter.toStdString());
    QCOMPARE(int(f.storedList()["workspaces"].size()), 3);
}

// The manager is not left without a case: closing the last one opens an empty one, which becomes
// active.
void TestWorkspaceManager::closingTheLastWorkspaceOpensNouveau() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    f.manager().doClose(ws->id);
    QCOMPARE(f.manager().count(), 1);
    WorkspaceRecord* fresh = f.manager().activeWs();
    QVERIFY(fresh);
    // The number goes on from the counter, so the id of the closed case is not given out again.
    QCOMPARE(fresh->id, QStringLiteral("ws_2"));
    QCOMPARE(fresh->label, QStringLiteral("Nouveau"));
    QCOMPARE(fresh->saveState, SaveState::Empty);
    QCOMPARE(int(f.storedList()["workspaces"].size()), 1);
    QCOMPARE_JSON(f.storedList()["activeId"], "ws_2");
    // An unknown id must change nothing; in particular it must not open another case.
    f.manager().doClose(QStringLiteral("ws_404"));
    QCOMPARE(f.manager().count(), 1);
}

void TestWorkspaceManager::closeAfterSaveSavesThenCloses_data() {
    QTest::addColumn<bool>("refused");
    QTest::newRow("saved") << false;
    QTest::newRow("save refused") << true;
}

// closeAfterSave does not wait for the debounce: it saves at once, closes the case if that worked,
// and returns whether it was closed.
void TestWorkspaceManager::closeAfterSaveSavesThenCloses() {
    QFETCH(bool, refused);
    WorkspaceFixture f;
    f.manager().wsAdd();
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    ws->data[workspaceKeys::commentaire] = "à rappeler";
    f.manager().markDirtyDebounced(ws);
    // Copied because the case may be gone after the call, and ws must then not be used.
    const QString id = ws->id;
    f.kv().setRefusingMembers(refused);
    QCOMPARE(f.manager().closeAfterSave(id), !refused);
    if (!refused) {
        QVERIFY(!f.manager().getWs(id));
        QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire],
                      "à rappeler");
        // The waiting save was carried out by the close, so no timer may be left for a case that
        // no longer exists.
        QCOMPARE(f.timers().pendingCount(), 0);
        return;
    }
    // Still open, failing, retried, and its content kept in the list of open cases.
    QCOMPARE(f.takeDiagnostics("^save error"), 1);
    // The same record must still be there, not a new one under the same id, so pointers held
    // elsewhere stay good after a refused close.
    QCOMPARE(f.manager().getWs(id), ws);
    QCOMPARE(ws->saveState, SaveState::Error);
    QVERIFY(f.manager().hasPendingTimer(id));
    QCOMPARE_JSON(f.storedEntry(id)["pendingData"][workspaceKeys::commentaire], "à rappeler");
}

// Clearing empties the open case but leaves the record alone, so typing the reference again brings
// back the last saved content.
void TestWorkspaceManager::doClearKeepsTheStoredRecord() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    ws->dateEffet = rules::DateCivile{2026, 5, 1};
    ws->motoMode = true;
    ws->data[workspaceKeys::periodes] = Json::array({periode("01/01/2020", "01/01/2021")});
    f.manager().markDirty(ws);
    ws->data[workspaceKeys::commentaire] = "en cours";
    // This edit is left waiting when doClear runs. Clearing drops it, unlike emptying the
    // reference field, which saves first and then resets.
    f.manager().markDirtyDebounced(ws);
    f.manager().doClear(ws);
    QCOMPARE(ws->saveState, SaveState::Empty);
    QVERIFY(ws->ref.isEmpty());
    QVERIFY(!ws->dateEffet);
    QVERIFY(!ws->motoMode);
    QCOMPARE_JSON(ws->data, Json::object());
    QCOMPARE(f.timers().pendingCount(), 0);
    QCOMPARE_JSON(f.storedEntry(ws->id)["ref"], "");
    // Still version 0, the one written by markDirty. A version 1 would mean that the dropped
    // comment had been saved after all.
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 0);

    // The rows and the date come from the record, since the case itself was emptied just before.
    f.manager().loadByRef(ws, QStringLiteral("ab1"));
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE_JSON(ws->data[workspaceKeys::periodes][0][rules::periodes::DEBUT], "01/01/2020");
    QCOMPARE(ws->dateEffet, (rules::DateOpt{{2026, 5, 1}}));
}

// Toggling is treated as an edit: with a reference it saves at once, without one it goes to the
// list of open cases.
void TestWorkspaceManager::toggleMoto() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().toggleMoto(ws);
    QVERIFY(ws->motoMode);
    // The mode alone does not make an empty case Local, so it can still be closed without a
    // question of losing content.
    QCOMPARE(ws->saveState, SaveState::Empty);
    QCOMPARE_JSON(f.storedEntry(ws->id)["motoMode"], true);

    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    f.manager().toggleMoto(ws);
    // The mode was already on before the load. AB1 has no record and is not a motorcycle
    // reference, so loading it switched the mode off, and this second toggle switches it on again.
    QVERIFY(ws->motoMode);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"]["motoMode"], true);
    f.manager().toggleMoto(ws);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"]["motoMode"], false);
    // Two toggles make two saves: version 0 with the mode on, then version 1 with it off.
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 1);
}

// Five cases cover the possible outcomes: the active one, a saved, a local, an empty and a dirty
// one. Cleaning closes what can be reopened or has nothing in it, and does not save anything.
void TestWorkspaceManager::smartCleanClosesSafeWorkspacesOnly() {
    WorkspaceFixture f;
    WorkspaceRecord* active = f.manager().wsAdd();
    WorkspaceRecord* saved = f.manager().wsAdd();
    f.manager().loadByRef(saved, QStringLiteral("AB1"));
    WorkspaceRecord* local = f.manager().wsAdd();
    local->data[workspaceKeys::periodes] = Json::array({periode("01/01/2020", "")});
    f.manager().markDirty(local);
    WorkspaceRecord* empty = f.manager().wsAdd();
    const QString emptyId = empty->id;
    WorkspaceRecord* dirty = f.manager().wsAdd();
    f.manager().loadByRef(dirty, QStringLiteral("AB2"));
    f.manager().markDirtyDebounced(dirty);
    // The first case is made active again because each wsAdd activates the new one. It is empty
    // and would be safe to close, so it shows that the active case is spared.
    f.manager().activate(active->id);

    const SmartCleanResult result = f.manager().smartClean();
    // The saved and the empty case are closed. The count of unsaved ones is 2 because it takes in
    // the local case as well as the dirty one; localRemaining then tells how many of these are
    // local.
    QCOMPARE(result.closedSafe, 2);
    QCOMPARE(result.remainingUnsaved, 2);
    QCOMPARE(result.localRemaining, 1);
    QVERIFY(!f.manager().getWs(emptyId));
    QCOMPARE(f.manager().count(), 3);
    QCOMPARE(int(f.storedList()["workspaces"].size()), 3);
    QCOMPARE(f.manager().activeWsId(), active->id);
    QCOMPARE(f.timers().pendingCount(), 1); // the dirty case still waits for its save
}

// Closes local and dirty cases but not saved ones. A dirty case has its waiting save carried out
// first, while a local case has no reference to be saved under and is simply closed.
void TestWorkspaceManager::closeUnsavedSavesThenClosesAll() {
    WorkspaceFixture f;
    WorkspaceRecord* active = f.manager().wsAdd();
    WorkspaceRecord* local = f.manager().wsAdd();
    f.manager().markDirty(local);
    WorkspaceRecord* dirty = f.manager().wsAdd();
    f.manager().loadByRef(dirty, QStringLiteral("AB2"));
    dirty->data[workspaceKeys::commentaire] = "à garder";
    f.manager().markDirtyDebounced(dirty);
    WorkspaceRecord* saved = f.manager().wsAdd();
    f.manager().loadByRef(saved, QStringLiteral("AB3"));
    f.manager().activate(active->id);

    f.manager().closeUnsaved();
    QCOMPARE(f.manager().count(), 2); // the active one and the saved one
    // Position 0 is the active case, so position 1 must now be the saved one, which was opened
    // last.
    QCOMPARE(f.manager().workspaces()[1]->ref, QStringLiteral("AB3"));
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB2"))["data"][workspaceKeys::commentaire], "à garder");
    QCOMPARE(f.timers().pendingCount(), 0);
    QCOMPARE(int(f.storedList()["workspaces"].size()), 2);
}

// A case whose save fails stays open, and its id is returned so that the caller can tell the user.
void TestWorkspaceManager::closeUnsavedKeepsWorkspacesWhoseSaveFails() {
    WorkspaceFixture f;
    WorkspaceRecord* active = f.manager().wsAdd();
    WorkspaceRecord* local = f.manager().wsAdd();
    const QString localId = local->id;
    f.manager().markDirty(local);
    WorkspaceRecord* dirty = f.manager().wsAdd();
    f.manager().loadByRef(dirty, QStringLiteral("AB2"));
    dirty->data[workspaceKeys::commentaire] = "à garder";
    f.manager().markDirtyDebounced(dirty);
    f.manager().activate(active->id);

    f.kv().setRefusingMembers(true);
    // The returned ids name the dirty case and not the local one, which was closed without a save
    // being possible.
    QCOMPARE(f.manager().closeUnsaved(), std::vector<QString>{dirty->id});
    QCOMPARE(f.takeDiagnostics("^save error"), 1);
    QVERIFY(!f.manager().getWs(localId)); // the broker agreed to lose it
    QCOMPARE(f.manager().getWs(dirty->id), dirty);
    QCOMPARE(dirty->saveState, SaveState::Error);
    QCOMPARE(f.manager().count(), 2);
    // Besides staying open, the case has its text in the stored list, so it is also kept for the
    // next start.
    QCOMPARE_JSON(f.storedEntry(dirty->id)["pendingData"][workspaceKeys::commentaire], "à garder");
}

// Rows combine two separate failures: refused records and a refused list. What decides the loss
// depends on whether the case has a reference.
void TestWorkspaceManager::saveBeforeExit_data() {
    QTest::addColumn<bool>("withRef");
    QTest::addColumn<bool>("savesRefused");
    QTest::addColumn<bool>("listRefused");
    QTest::addColumn<bool>("losing");
    QTest::newRow("reference, written") << true << false << false << false;
    // The list can still be written here, yet the case is reported: with a reference, a refused
    // record counts as a loss whatever happens to the list.
    QTest::newRow("reference, save refused") << true << true << false << true;
    QTest::newRow("reference, every write refused") << true << true << true << true;
    QTest::newRow("new case, written") << false << false << false << false;
    // A case without a reference needs no record, so refused records do not matter to it and the
    // list is enough. The next row refuses the list too, and then the content has nowhere to go.
    QTest::newRow("new case, saves refused") << false << true << false << false;
    QTest::newRow("new case, list refused") << false << true << true << true;
}

void TestWorkspaceManager::saveBeforeExit() {
    QFETCH(bool, withRef);
    QFETCH(bool, savesRefused);
    QFETCH(bool, listRefused);
    QFETCH(bool, losing);
    WorkspaceFixture f;
    // This case has nothing waiting. It must not appear among the lost ones even when each write
    // is refused.
    WorkspaceRecord* saved = f.manager().wsAdd();
    f.manager().loadByRef(saved, QStringLiteral("AB9"));
    WorkspaceRecord* ws = f.manager().wsAdd();
    if (withRef)
        f.manager().loadByRef(ws, QStringLiteral("AB1"));
    // Typed just before the window closes: still within its debounce.
    ws->data[workspaceKeys::commentaire] = "dernier mot";
    f.manager().markDirtyDebounced(ws);
    // The store starts refusing after the edit and before the exit, so the failure meets the save
    // that saveBeforeExit forces.
    f.kv().setRefusingMembers(savesRefused);
    f.setRefusing(listRefused);

    const std::vector<QString> lost = f.manager().saveBeforeExit();
    QCOMPARE(lost, losing ? std::vector<QString>{ws->id} : std::vector<QString>{});
    f.takeDiagnostics();
    // The remaining checks read the text back from the store, which makes sense only for rows
    // where it was written.
    if (losing)
        return;
    // Nothing may be left to a timer, since the program is about to end and the timer would not
    // fire.
    QCOMPARE(f.timers().pendingCount(), 0);
    // With a reference the text must be in the record; without one it must be in the list entry as
    // localData.
    if (withRef)
        QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire],
                      "dernier mot");
    else
        QCOMPARE_JSON(f.storedEntry(ws->id)["localData"][workspaceKeys::commentaire],
                      "dernier mot");
}

// Signals are sent when an operation is finished, so a listener may read the manager, or even
// change it, and find a consistent state.
void TestWorkspaceManager::signalsComeAfterTheOperation() {
    WorkspaceFixture f;
    WorkspaceManager& m = f.manager();
    // The spies are attached before the first case is opened, so the counts below start from zero
    // and include that opening.
    QSignalSpy list(&m, &WorkspaceManager::workspacesChanged);
    QSignalSpy active(&m, &WorkspaceManager::activeWsChanged);
    QSignalSpy state(&m, &WorkspaceManager::saveStateChanged);
    QSignalSpy content(&m, &WorkspaceManager::workspaceChanged);
    std::vector<QString> seenStates;
    connect(&m, &WorkspaceManager::saveStateChanged, this, [&](const QString& id) {
        // A listener sees the finished operation: the save has already happened.
        seenStates.push_back(saveStateName(m.getWs(id)->saveState));
    });

    WorkspaceRecord* ws = m.wsAdd();
    QCOMPARE(list.count(), 1);
    QCOMPARE(active.count(), 1);
    QCOMPARE(active.at(0).at(0).toString(), ws->id);
    m.loadByRef(ws, QStringLiteral("AB1"));
    QCOMPARE(content.count(), 1);
    // The second argument tells which parts of the content changed. A load may change everything,
    // so it announces the whole case.
    QCOMPARE(content.at(0).at(1).value<WorkspaceSections>(), kWholeWorkspace);
    // One notification per operation, naming what the editor changed.
    m.markDirty(ws, WorkspaceSection::Periodes);
    QCOMPARE(content.count(), 2);
    QCOMPARE(content.at(1).at(1).value<WorkspaceSections>(),
             WorkspaceSections(WorkspaceSection::Periodes));
    m.toggleMoto(ws);
    QCOMPARE(content.count(), 3);
    QCOMPARE(content.at(2).at(1).value<WorkspaceSections>(),
             WorkspaceSections(WorkspaceSection::MotoMode));
    // Three operations, the load, markDirty and the toggle, gave one state signal each, and the
    // listener saw Saved every time. The states passed through on the way must not show.
    QCOMPARE(seenStates, std::vector<QString>(3, QStringLiteral("saved")));
    m.markDirtyDebounced(ws);
    QCOMPARE(seenStates.back(), QStringLiteral("dirty"));
    // A debounced edit is two operations for a listener: Dirty when it is marked, then Saved when
    // the timer fires.
    f.timers().advance(kSaveDebounceMs);
    QCOMPARE(seenStates.back(), QStringLiteral("saved"));
    // The three immediate operations and the two steps of the debounced one make five. Opening a
    // case sends no state signal.
    QCOMPARE(state.count(), 5);

    // A listener that opens a case while being told about another one.
    bool reentered = false;
    connect(&m, &WorkspaceManager::workspacesChanged, this, [&] {
        // std::exchange returns the old value, so the listener opens a case the first time only.
        // Without this guard each new case would announce itself and open another without end.
        if (!std::exchange(reentered, true))
            m.wsAdd();
    });
    m.wsAdd();
    QCOMPARE(m.count(), 3);
    // One signal came from the first case, one from ws_2 and one from ws_3, which the listener
    // opened. The nested one must be neither lost nor sent twice.
    QCOMPARE(list.count(), 3);
    // The case opened last is the active one, although it was opened from inside the announcement
    // of ws_2.
    QCOMPARE(m.activeWsId(), QStringLiteral("ws_3"));
}

// The manager acts on records it holds itself. Anything else, including a null pointer, is passed
// over without an error.
void TestWorkspaceManager::unknownRecordsAreIgnored() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    WorkspaceRecord stray;
    // The stray record has the id of an open case but is another object, so the manager must
    // compare the records themselves. Matching by id would save the stray's content in the name of
    // ws.
    stray.id = ws->id;
    stray.ref = QStringLiteral("AB1");
    f.manager().markDirty(&stray);
    f.manager().saveWs(&stray);
    f.manager().loadByRef(&stray, QStringLiteral("AB2"));
    f.manager().doClear(&stray);
    f.manager().markDirty(nullptr);
    f.manager().saveNow(nullptr);
    f.manager().toggleMoto(nullptr);
    // Neither reference may have a record: AB1 would come from saving the stray, AB2 from loading
    // it.
    QVERIFY(f.contrat(QStringLiteral("AB1")).is_null());
    QVERIFY(f.contrat(QStringLiteral("AB2")).is_null());
    QCOMPARE(ws->saveState, SaveState::Empty);
}

// Like the load tests, these form a program of their own with its own main(), so the two files
// cannot be linked into one.
QTEST_GUILESS_MAIN(TestWorkspaceManager)
#include "tst_workspace_manager.moc"
