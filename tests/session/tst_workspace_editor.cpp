// The header's and the comment's operations on a case: what each commit stores, what it
// shows, which sections it reports and when it is written.
#include "WorkspaceFixture.h"
#include "rules/FormatsFR.h"
#include "session/CommentaireEditor.h"
#include "session/PeriodesEditor.h"
#include "session/WorkspaceEditor.h"
#include "store/WorkspaceData.h"

#include <QSignalSpy>
#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

class TestWorkspaceEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }
    void commitDateEffet_data();
    void commitDateEffet();
    void blankDateMakesANewWorkspaceLocal();
    void commentWaitsForThePauseOrTheLeave();
    void commentMakesANewWorkspaceLocal_data();
    void commentMakesANewWorkspaceLocal();
    void draftsSurviveARestartUntilCommitted();
    void clearedWorkspaceDropsItsDrafts();
};

void TestWorkspaceEditor::commitDateEffet_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("error");
    QTest::newRow("short form") << "1/2/24"
                                << ""
                                << "01/02/2024"
                                << "01/02/2024" << false;
    QTest::newRow("blank clears") << "   "
                                  << "15/03/2024"
                                  << ""
                                  << "" << false;
    QTest::newRow("impossible day keeps the previous date") << "31/02/2024"
                                                            << "15/03/2024"
                                                            << "15/03/2024"
                                                            << "15/03/2024" << true;
    QTest::newRow("unreadable without previous date") << "demain"
                                                      << ""
                                                      << ""
                                                      << "" << true;
}

void TestWorkspaceEditor::commitDateEffet() {
    QFETCH(QString, typed);
    QFETCH(QString, previous);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, error);
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    ws->dateEffet = rules::FormatsFR::parseDateFR(previous);
    QSignalSpy changed(&f.manager(), &WorkspaceManager::workspaceChanged);

    const WorkspaceEditor::DateCommit commit =
        WorkspaceEditor(f.manager()).commitDateEffet(*ws, typed);
    QCOMPARE(commit.shown, shown);
    QCOMPARE(commit.error, error);
    QCOMPARE(rules::FormatsFR::formatDateFR(ws->dateEffet), stored);
    // A readable (or blank) text is saved at once; an unreadable one changes nothing.
    QCOMPARE(changed.count(), error ? 0 : 1);
    if (!error) {
        QCOMPARE(changed.at(0).at(1).value<WorkspaceSections>(),
                 WorkspaceSections(WorkspaceSection::DateEffet));
        QCOMPARE(ws->saveState, SaveState::Saved);
        QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 0);
    } else {
        QVERIFY(f.contrat(QStringLiteral("AB1")).is_null());
    }
}

void TestWorkspaceEditor::blankDateMakesANewWorkspaceLocal() {
    // Leaving the empty field of a new case opens its body: the case becomes "local".
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    WorkspaceEditor(f.manager()).commitDateEffet(*ws, QString());
    QCOMPARE(ws->saveState, SaveState::Local);
}

void TestWorkspaceEditor::commentWaitsForThePauseOrTheLeave() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    const CommentaireEditor editor(f.manager());
    QSignalSpy changed(&f.manager(), &WorkspaceManager::workspaceChanged);
    editor.setCommentaire(*ws, QStringLiteral("MV"));
    editor.setCommentaire(*ws, QStringLiteral("MV //"));
    QCOMPARE(CommentaireEditor::commentaire(*ws), QStringLiteral("MV //"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(1).value<WorkspaceSections>(),
             WorkspaceSections(WorkspaceSection::Commentaire));
    QCOMPARE(ws->saveState, SaveState::Dirty);
    QVERIFY(f.contrat(QStringLiteral("AB1")).is_null());
    // Leaving the field writes what waits at once.
    editor.leave(*ws);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire], "MV //");
    QCOMPARE(f.timers().pendingCount(), 0);
}

void TestWorkspaceEditor::commentMakesANewWorkspaceLocal_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a note") << "note" << true;
    QTest::newRow("blank") << "  " << false;
}

// A comment typed into a new case is content like any other: it is in the list of open cases
// once its pause ends, so a kill or a close does not take it.
void TestWorkspaceEditor::commentMakesANewWorkspaceLocal() {
    QFETCH(QString, typed);
    QFETCH(bool, kept);
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    const CommentaireEditor editor(f.manager());
    editor.setCommentaire(*ws, typed);
    f.timers().advance(kSaveDebounceMs);
    QCOMPARE(ws->saveState, kept ? SaveState::Local : SaveState::Empty);
    QCOMPARE(f.storedEntry(ws->id).contains("localData"), kept);
    QCOMPARE(CommentaireEditor::commentaire(*ws), typed);
    if (!kept)
        return;
    // The reference typed next carries it to the new record.
    WorkspaceEditor(f.manager()).commitReference(*ws, QStringLiteral("AB1"));
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"][workspaceKeys::commentaire],
                  typed.toStdString());
}

// Text typed in a commit-on-leave field reaches the list of open cases within the debounce
// delay, even while keys keep coming, comes back after a restart and goes once committed.
void TestWorkspaceEditor::draftsSurviveARestartUntilCommitted() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    const WorkspaceEditor header(f.manager());
    const PeriodesEditor periodes(f.manager(), rules::DureesFrise());
    using Field = WorkspaceEditor::Field;
    using rules::periodes::Champ;

    header.keepDraft(*ws, Field::Reference, QStringLiteral("AB"));
    QVERIFY(!f.storedEntry(ws->id).contains("drafts"));
    f.timers().advance(kSaveDebounceMs / 2);
    header.keepDraft(*ws, Field::Reference, QStringLiteral("AB12"));
    periodes.keepDraft(*ws, 3, Champ::Debut, QStringLiteral("01/02/20"));
    f.timers().advance(kSaveDebounceMs / 2);
    QCOMPARE_JSON(f.storedEntry(ws->id)["drafts"],
                  Json({{"periodes/3/debut", "01/02/20"}, {"ref", "AB12"}}));

    QVERIFY(f.restart());
    ws = f.manager().getWs(QStringLiteral("ws_1"));
    QVERIFY(ws);
    QCOMPARE(WorkspaceEditor::draft(*ws, Field::Reference).value_or(QString()),
             QStringLiteral("AB12"));
    QCOMPARE(PeriodesEditor::draft(*ws, 3, Champ::Debut).value_or(QString()),
             QStringLiteral("01/02/20"));
    QVERIFY(!PeriodesEditor::draft(*ws, 3, Champ::Fin));

    // Committing drops the draft at once: a restart must not bring back stale text.
    const PeriodesEditor again(f.manager(), rules::DureesFrise());
    again.commitField(*ws, 3, Champ::Debut, QStringLiteral("01/02/2020"));
    QCOMPARE_JSON(f.storedEntry(ws->id)["drafts"], Json({{"ref", "AB12"}}));
    WorkspaceEditor(f.manager()).commitReference(*ws, QStringLiteral("AB12"));
    QVERIFY(ws->drafts.empty());
    QVERIFY(!f.storedEntry(ws->id).contains("drafts"));
    QCOMPARE(f.timers().pendingCount(), 0);
}

void TestWorkspaceEditor::clearedWorkspaceDropsItsDrafts() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    WorkspaceEditor(f.manager())
        .keepDraft(*ws, WorkspaceEditor::Field::DateEffet, QStringLiteral("3/4"));
    f.timers().advance(kSaveDebounceMs);
    QVERIFY(f.storedEntry(ws->id).contains("drafts"));
    f.manager().doClear(ws);
    QVERIFY(ws->drafts.empty());
    QVERIFY(!f.storedEntry(ws->id).contains("drafts"));
}

QTEST_GUILESS_MAIN(TestWorkspaceEditor)
#include "tst_workspace_editor.moc"
