// One case, one tab: a reference open in a tab is never given to another one, and a reference
// typed over the work of a new case asks before the work is put aside or carried in.
#include "OpenWorkspaceEntry.h"
#include "WorkspaceFixture.h"
#include "rules/CorrectionsCles.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceEditor.h"
#include "store/ContratStore.h"
#include "store/WorkspaceData.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

class TestWorkspaceReference : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }
    void openReferenceStaysInOneTab_data();
    void openReferenceStaysInOneTab();
    void staleTabCannotUndoAnEdit();
    void fieldLeftForAnotherTabDecidesNothing();
    void typedWorkAsksFirst_data();
    void typedWorkAsksFirst();
    void openingTheStoredContratKeepsTheWork();
    void openingWithoutRoomChangesNothing();
    void carryingKeepsBothVersions_data();
    void carryingKeepsBothVersions();
    void carryingIntoAnUnreadableRecordKeepsTheWorkspace();
    void workspaceWithReferenceChangesWithoutAsking();
    void restoredDoublesTakeOneTab_data();
    void restoredDoublesTakeOneTab();
};

namespace {

const QString kRef = QStringLiteral("810MIA4521");

Json storedForm(const char* crm, const char* resiliation) {
    return Json{{"dateEffet", "2025-12-31T23:00:00.000Z"},
                {"motoMode", false},
                {workspaceKeys::corrections,
                 {{rules::correctionKeys::crmDeclare, crm},
                  {rules::correctionKeys::resiliation, resiliation}}},
                {workspaceKeys::commentaire, "stocké"}};
}

// The open cases whose reference is `ref`.
int tabsOn(WorkspaceFixture& f, const QString& ref) {
    int count = 0;
    for (const WorkspaceRecord* ws : f.manager().workspaces())
        count += ws->ref == ref ? 1 : 0;
    return count;
}

// A new case holding what the broker typed, as its editors leave it.
WorkspaceRecord* newWorkspaceWith(WorkspaceFixture& f, const Json& data, rules::DateOpt date = {}) {
    WorkspaceRecord* ws = f.manager().wsAdd();
    ws->dateEffet = date;
    ws->data = data;
    f.manager().markDirty(ws);
    return ws;
}

} // namespace

void TestWorkspaceReference::openReferenceStaysInOneTab_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("typed");
    QTest::newRow("field left, lower case") << "editor"
                                            << "810mia4521";
    QTest::newRow("field left, spaces") << "editor"
                                        << "  810MIA4521 ";
    QTest::newRow("direct load") << "load"
                                 << "810mia4521";
    QTest::newRow("finder") << "open"
                            << "810mia4521";
}

// The second tab asked for the reference that the first one shows: the first becomes active,
// the second is left as it was, with the text as typed.
void TestWorkspaceReference::openReferenceStaysInOneTab() {
    QFETCH(QString, way);
    QFETCH(QString, typed);
    WorkspaceFixture f;
    f.saveContrat(kRef, storedForm("0.76", "non"));
    WorkspaceRecord* first = f.manager().wsAdd();
    f.manager().loadByRef(first, kRef);
    WorkspaceRecord* second = f.manager().wsAdd();
    const WorkspaceEditor editor(f.manager());
    QCOMPARE(f.manager().activeWsId(), second->id);

    if (way == QLatin1String("editor")) {
        editor.keepDraft(*second, WorkspaceEditor::Field::Reference, typed);
        const WorkspaceEditor::ReferenceCommit commit = editor.commitReference(*second, typed);
        QCOMPARE(commit.outcome, WorkspaceEditor::ReferenceOutcome::ShownElsewhere);
        QCOMPARE(commit.reference, kRef);
        QCOMPARE(WorkspaceEditor::draft(*second, WorkspaceEditor::Field::Reference), typed);
        // Leaving the field again with the same text does not take the broker away again.
        f.manager().activate(second->id);
        QCOMPARE(editor.commitReference(*second, typed).outcome,
                 WorkspaceEditor::ReferenceOutcome::Left);
        QCOMPARE(f.manager().activeWsId(), second->id);
        f.manager().activate(first->id);
    } else if (way == QLatin1String("load")) {
        f.manager().loadByRef(second, typed);
    } else {
        QCOMPARE(f.manager().openReference(typed), first);
    }

    QCOMPARE(tabsOn(f, kRef), 1);
    QCOMPARE(f.manager().count(), 2);
    QCOMPARE(f.manager().activeWsId(), first->id);
    QVERIFY(second->ref.isEmpty());
    QCOMPARE(second->saveState, SaveState::Empty);
    QCOMPARE(first->saveState, SaveState::Saved);
}

// The broker's sequence: the case open, Ctrl+T, its reference typed in the new tab, then an edit
// in each tab. The edit of the first is never lost and no other window is reported.
void TestWorkspaceReference::staleTabCannotUndoAnEdit() {
    WorkspaceFixture f;
    f.saveContrat(kRef, storedForm("0.76", "non"));
    WorkspaceRecord* first = f.manager().wsAdd();
    f.manager().loadByRef(first, kRef);
    WorkspaceRecord* second = f.manager().wsAdd();
    const WorkspaceEditor editor(f.manager());
    editor.commitReference(*second, QStringLiteral("810mia4521"));

    // "CRM déclaré" changed in the first tab...
    WorkspaceRecord* shown = f.manager().activeWs();
    QCOMPARE(shown, first);
    shown->data[workspaceKeys::corrections][rules::correctionKeys::crmDeclare] = "0.80";
    f.manager().markDirty(shown, WorkspaceSection::Corrections);
    // ... then "Résiliation" in the tab that shows the case: the same one.
    shown = f.manager().workspaceWithReference(QStringLiteral("810mia4521"));
    QCOMPARE(shown, first);
    shown->data[workspaceKeys::corrections][rules::correctionKeys::resiliation] = "non X";
    f.manager().markDirty(shown, WorkspaceSection::Corrections);

    const Json record = f.contrat(kRef);
    QCOMPARE_JSON(record["data"][workspaceKeys::corrections],
                  (Json{{rules::correctionKeys::crmDeclare, "0.80"},
                        {rules::correctionKeys::resiliation, "non X"}}));
    QCOMPARE_JSON(record["version"], 2);
    QCOMPARE(first->notice, WorkspaceNotice::None);
    QVERIFY(second->ref.isEmpty());
}

// Choosing another tab takes the focus out of the reference field: that commit must neither
// bring the broker back nor ask anything.
void TestWorkspaceReference::fieldLeftForAnotherTabDecidesNothing() {
    WorkspaceFixture f;
    f.saveContrat(kRef, storedForm("0.76", "non"));
    WorkspaceRecord* first = f.manager().wsAdd();
    f.manager().loadByRef(first, kRef);
    WorkspaceRecord* typed = newWorkspaceWith(f, Json{{workspaceKeys::commentaire, "à garder"}});
    WorkspaceRecord* third = f.manager().wsAdd();
    const WorkspaceEditor editor(f.manager());
    for (WorkspaceRecord* left : {f.manager().getWs(QStringLiteral("ws_2")), typed}) {
        QCOMPARE(editor.commitReference(*left, kRef).outcome,
                 WorkspaceEditor::ReferenceOutcome::Left);
        QCOMPARE(f.manager().activeWsId(), third->id);
        QVERIFY(left->ref.isEmpty());
    }
    f.timers().advance(kSaveDebounceMs);
    QCOMPARE_JSON(f.storedEntry(typed->id)["drafts"]["ref"], kRef.toStdString());
}

void TestWorkspaceReference::typedWorkAsksFirst_data() {
    QTest::addColumn<Json>("data");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<bool>("asks");
    const Json emptyRow = periode("", "");
    Json anniversary = emptyRow;
    anniversary[rules::periodes::ECHEANCE] = "01/03";
    QTest::newRow("an effect date") << Json::object() << true << true;
    QTest::newRow("a comment") << Json{{workspaceKeys::commentaire, "client rappelé"}} << false
                               << true;
    QTest::newRow("a period") << Json{{workspaceKeys::periodes, {periode("01/09/2023", "")}}}
                              << false << true;
    QTest::newRow("an anniversary only")
        << Json{{workspaceKeys::periodes, {emptyRow, anniversary}}} << false << true;
    QTest::newRow("a form value") << Json{{workspaceKeys::corrections,
                                           {{rules::correctionKeys::crmDeclare, "0.80"}}}}
                                  << false << true;
    QTest::newRow("a claim") << Json{{workspaceKeys::corrections,
                                      {{rules::correctionKeys::sinistresSaisis,
                                        {{{rules::correctionKeys::sinistre::type, "materiel"}}}}}}}
                             << false << true;
    QTest::newRow("empty rows and flags")
        << Json{{workspaceKeys::periodes, {emptyRow, emptyRow}},
                {workspaceKeys::periodesExpanded, false},
                {workspaceKeys::commentaire, "  "},
                {workspaceKeys::corrections,
                 {{rules::correctionKeys::crmDeclare, ""},
                  {rules::correctionKeys::sinistresSaisis, Json::array()}}}}
        << false << false;
}

// Work typed in a new case is never thrown away by a reference that has a record: the broker is
// asked. With nothing typed, the record loads at once, as it always did.
void TestWorkspaceReference::typedWorkAsksFirst() {
    QFETCH(Json, data);
    QFETCH(bool, dated);
    QFETCH(bool, asks);
    WorkspaceFixture f;
    f.saveContrat(kRef, storedForm("0.76", "non"));
    WorkspaceRecord* ws =
        newWorkspaceWith(f, data, dated ? rules::DateOpt{{2026, 9, 1}} : rules::DateOpt{});
    QCOMPARE(ws->saveState, SaveState::Local);
    const WorkspaceEditor editor(f.manager());
    const WorkspaceEditor::ReferenceCommit commit =
        editor.commitReference(*ws, QStringLiteral("810mia4521"));
    if (!asks) {
        QCOMPARE(commit.outcome, WorkspaceEditor::ReferenceOutcome::Committed);
        QCOMPARE(ws->ref, kRef);
        QCOMPARE_JSON(ws->data[workspaceKeys::commentaire], "stocké");
        return;
    }
    QCOMPARE(commit.outcome, WorkspaceEditor::ReferenceOutcome::NeedsChoice);
    QCOMPARE(commit.reference, kRef);
    // Nothing happened yet: the case, its work and the record are as they were.
    QVERIFY(ws->ref.isEmpty());
    QCOMPARE(ws->saveState, SaveState::Local);
    QCOMPARE_JSON(ws->data, data);
    QCOMPARE_JSON(f.contrat(kRef)["version"], 0);
    QCOMPARE_JSON(f.storedEntry(ws->id)["localData"], data);
}

void TestWorkspaceReference::openingTheStoredContratKeepsTheWork() {
    WorkspaceFixture f;
    f.saveContrat(kRef, storedForm("0.76", "non"));
    const Json work{{workspaceKeys::commentaire, "saisie du matin"},
                    {workspaceKeys::periodes, {periode("01/09/2023", "31/08/2026", "RI")}}};
    WorkspaceRecord* ws = newWorkspaceWith(f, work, rules::DateOpt{{2026, 9, 1}});
    const WorkspaceEditor editor(f.manager());
    editor.keepDraft(*ws, WorkspaceEditor::Field::Reference, QStringLiteral("810mia4521"));
    QCOMPARE(editor.commitReference(*ws, QStringLiteral("810mia4521")).outcome,
             WorkspaceEditor::ReferenceOutcome::NeedsChoice);

    QVERIFY(editor.openStoredContrat(*ws, QStringLiteral("810mia4521")));
    WorkspaceRecord* stored = f.manager().activeWs();
    QVERIFY(stored != ws);
    QCOMPARE(stored->ref, kRef);
    QCOMPARE_JSON(stored->data[workspaceKeys::commentaire], "stocké");
    QCOMPARE(tabsOn(f, kRef), 1);
    // The work stays in its own tab, with the reference as typed, and the record is untouched.
    QVERIFY(ws->ref.isEmpty());
    QCOMPARE(ws->saveState, SaveState::Local);
    QCOMPARE_JSON(ws->data, work);
    QCOMPARE(WorkspaceEditor::draft(*ws, WorkspaceEditor::Field::Reference),
             std::optional<QString>(QStringLiteral("810mia4521")));
    QCOMPARE_JSON(f.contrat(kRef)["version"], 0);
    // The field left again as it is: decided already. Typed again: the stored case's tab.
    f.manager().activate(ws->id);
    QCOMPARE(editor.commitReference(*ws, QStringLiteral("810mia4521")).outcome,
             WorkspaceEditor::ReferenceOutcome::Left);
    QCOMPARE(f.manager().activeWsId(), ws->id);
    editor.keepDraft(*ws, WorkspaceEditor::Field::Reference, QStringLiteral("810MIA4521"));
    QCOMPARE(editor.commitReference(*ws, QStringLiteral("810MIA4521")).outcome,
             WorkspaceEditor::ReferenceOutcome::ShownElsewhere);
    QCOMPARE(f.manager().activeWsId(), stored->id);
    // Once that tab is closed, the question comes again.
    f.manager().doClose(stored->id);
    f.manager().activate(ws->id);
    QCOMPARE(editor.commitReference(*ws, QStringLiteral("810MIA4521")).outcome,
             WorkspaceEditor::ReferenceOutcome::NeedsChoice);

    // The work comes back after a restart.
    const QString wsId = ws->id;
    f.timers().advance(kSaveDebounceMs);
    QVERIFY(f.restart());
    ws = f.manager().getWs(wsId);
    QVERIFY(ws);
    QCOMPARE_JSON(ws->data[workspaceKeys::commentaire], "saisie du matin");
    QCOMPARE(WorkspaceEditor::draft(*ws, WorkspaceEditor::Field::Reference),
             std::optional<QString>(QStringLiteral("810MIA4521")));
}

// Every other tab holds work of its own: no tab can be opened for the stored case, and nothing
// is closed or changed.
void TestWorkspaceReference::openingWithoutRoomChangesNothing() {
    WorkspaceFixture f;
    f.saveContrat(kRef, storedForm("0.76", "non"));
    for (int i = 1; i < MAX_WS; ++i)
        newWorkspaceWith(f, Json{{workspaceKeys::commentaire, "saisie " + std::to_string(i)}});
    WorkspaceRecord* ws =
        newWorkspaceWith(f, Json{{workspaceKeys::commentaire, "saisie du matin"}});
    const WorkspaceEditor editor(f.manager());
    QCOMPARE(editor.commitReference(*ws, kRef).outcome,
             WorkspaceEditor::ReferenceOutcome::NeedsChoice);
    QVERIFY(!editor.openStoredContrat(*ws, kRef));
    QCOMPARE(f.takeDiagnostics("saturation"), 1);
    QCOMPARE(f.manager().count(), MAX_WS);
    QCOMPARE(f.manager().activeWsId(), ws->id);
    QCOMPARE(tabsOn(f, kRef), 0);
    QCOMPARE_JSON(ws->data[workspaceKeys::commentaire], "saisie du matin");
    // Nothing was decided: leaving the field again asks again.
    QCOMPARE(editor.commitReference(*ws, kRef).outcome,
             WorkspaceEditor::ReferenceOutcome::NeedsChoice);
}

void TestWorkspaceReference::carryingKeepsBothVersions_data() {
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QString>("dateEffet"); // of the new version
    QTest::newRow("effect date typed") << true << "2026-08-31T22:00:00.000Z";
    QTest::newRow("no effect date typed: the record's") << false << "2025-12-31T23:00:00.000Z";
}

void TestWorkspaceReference::carryingKeepsBothVersions() {
    QFETCH(bool, dated);
    QFETCH(QString, dateEffet);
    WorkspaceFixture f;
    f.saveContrat(kRef, storedForm("0.90", "non"));
    f.saveContrat(kRef, storedForm("0.76", "non"));
    const Json work{{workspaceKeys::commentaire, "saisie du matin"},
                    {workspaceKeys::corrections, {{rules::correctionKeys::crmDeclare, "0.80"}}},
                    {workspaceKeys::periodes, {periode("01/09/2023", "31/08/2026", "RI")}}};
    WorkspaceRecord* ws =
        newWorkspaceWith(f, work, dated ? rules::DateOpt{{2026, 9, 1}} : std::nullopt);
    const WorkspaceEditor editor(f.manager());
    editor.keepDraft(*ws, WorkspaceEditor::Field::Reference, QStringLiteral("810mia4521"));
    QCOMPARE(editor.commitReference(*ws, QStringLiteral("810mia4521")).outcome,
             WorkspaceEditor::ReferenceOutcome::NeedsChoice);

    QVERIFY(editor.carryIntoStoredContrat(*ws, QStringLiteral("810mia4521")));
    QCOMPARE(ws->ref, kRef);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(ws->notice, WorkspaceNotice::None);
    QVERIFY(ws->drafts.empty());
    QCOMPARE(f.manager().count(), 1);

    const Json record = f.contrat(kRef);
    QCOMPARE_JSON(record["version"], 2);
    QCOMPARE_JSON(record["data"]["dateEffet"], dateEffet.toStdString());
    QCOMPARE_JSON(record["data"][workspaceKeys::commentaire], "saisie du matin");
    QCOMPARE_JSON(record["data"][workspaceKeys::corrections],
                  (Json{{rules::correctionKeys::crmDeclare, "0.80"}}));
    QCOMPARE_JSON(record["data"][workspaceKeys::periodes], work[workspaceKeys::periodes]);
    // The stored case it replaced is among the kept versions, as replaced by outside content
    // (the 0.90 before it was replaced within the same pause, so it is not).
    const std::vector<Json> kept = f.manager().keptVersions(ws);
    QCOMPARE(kept.size(), std::size_t(1));
    QCOMPARE_JSON(kept[0]["version"], 1);
    QCOMPARE_JSON(kept[0]["data"], storedForm("0.76", "non"));
    QCOMPARE_JSON(kept[0]["kept_because"], "import");
    const Json entry = f.storedEntry(ws->id);
    QCOMPARE_JSON(entry["ref"], kRef.toStdString());
    QVERIFY(!entry.contains("localData"));
    QVERIFY(!entry.contains("drafts"));
}

// The record cannot be read when the work is to be carried in: the case stays new with its work.
void TestWorkspaceReference::carryingIntoAnUnreadableRecordKeepsTheWorkspace() {
    WorkspaceFixture f;
    f.saveContrat(kRef, storedForm("0.76", "non"));
    const Json work{{workspaceKeys::commentaire, "saisie du matin"}};
    WorkspaceRecord* ws = newWorkspaceWith(f, work);
    const WorkspaceEditor editor(f.manager());
    QCOMPARE(editor.commitReference(*ws, kRef).outcome,
             WorkspaceEditor::ReferenceOutcome::NeedsChoice);
    f.kv().setFailingMemberReads(true);
    QVERIFY(!editor.carryIntoStoredContrat(*ws, kRef));
    f.kv().setFailingMemberReads(false);
    QCOMPARE(f.takeDiagnostics("^load error:"), 1);
    QVERIFY(ws->ref.isEmpty());
    QCOMPARE(ws->saveState, SaveState::Local);
    QCOMPARE_JSON(ws->data, work);
    QCOMPARE_JSON(f.contrat(kRef)["data"], storedForm("0.76", "non"));
}

// A case with a reference keeps its work under that reference: another one loads without a
// question, the work saved first.
void TestWorkspaceReference::workspaceWithReferenceChangesWithoutAsking() {
    WorkspaceFixture f;
    f.saveContrat(kRef, storedForm("0.76", "non"));
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    ws->data[workspaceKeys::commentaire] = "dossier AB1";
    f.manager().markDirtyDebounced(ws);
    const WorkspaceEditor editor(f.manager());
    QCOMPARE(editor.commitReference(*ws, kRef).outcome,
             WorkspaceEditor::ReferenceOutcome::Committed);
    QCOMPARE(ws->ref, kRef);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire],
                  "dossier AB1");
}

void TestWorkspaceReference::restoredDoublesTakeOneTab_data() {
    QTest::addColumn<bool>("pending"); // the second tab on the reference had unsaved work
    QTest::newRow("nothing unsaved: the tab goes") << false;
    QTest::newRow("unsaved work: kept in a new case") << true;
}

// Two windows each had the case open, and both lists were merged into the stored one: at the
// next start one tab takes the reference, and the other's unsaved work is not lost.
void TestWorkspaceReference::restoredDoublesTakeOneTab() {
    QFETCH(bool, pending);
    WorkspaceFixture f;
    f.saveContrat(kRef, storedForm("0.76", "non"));
    Json second = openWorkspaceEntry("ws_2", kRef.toStdString());
    if (pending)
        second["pendingData"] = Json{{workspaceKeys::commentaire, "fenêtre B"}};
    f.setStoredList(Json{{"counter", 3},
                         {"activeId", "ws_2"},
                         {"workspaces",
                          {openWorkspaceEntry("ws_1", kRef.toStdString()), second,
                           openWorkspaceEntry("ws_3", "AB1")}}});
    QVERIFY(f.restart());
    WorkspaceManager& manager = f.manager();
    QCOMPARE(tabsOn(f, kRef), 1);
    QCOMPARE(manager.getWs(QStringLiteral("ws_1"))->ref, kRef);
    QCOMPARE(manager.getWs(QStringLiteral("ws_1"))->saveState, SaveState::Saved);
    QCOMPARE(manager.count(), pending ? 3 : 2);
    if (!pending) {
        QCOMPARE(manager.activeWsId(), QStringLiteral("ws_1"));
        QVERIFY(!manager.getWs(QStringLiteral("ws_2")));
        return;
    }
    QCOMPARE(manager.activeWsId(), QStringLiteral("ws_2"));
    const WorkspaceRecord* kept = manager.getWs(QStringLiteral("ws_2"));
    QVERIFY(kept->ref.isEmpty());
    QCOMPARE(kept->saveState, SaveState::Local);
    QCOMPARE_JSON(kept->data[workspaceKeys::commentaire], "fenêtre B");
    QCOMPARE(WorkspaceEditor::draft(*kept, WorkspaceEditor::Field::Reference),
             std::optional<QString>(kRef));
    const Json entry = f.storedEntry(QStringLiteral("ws_2"));
    QCOMPARE_JSON(entry["localData"][workspaceKeys::commentaire], "fenêtre B");
    QCOMPARE_JSON(entry["drafts"]["ref"], kRef.toStdString());
    // The record itself was not written over by the other window's work.
    QCOMPARE_JSON(f.contrat(kRef)["version"], 0);
}

QTEST_GUILESS_MAIN(TestWorkspaceReference)
#include "tst_workspace_reference.moc"
