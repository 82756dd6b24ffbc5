// The header's and the comment's operations on a case: what each commit stores, what it
// shows, which sections it reports and when it is written.
#include "WorkspaceFixture.h"
#include "rules/FormatsFR.h"
#include "store/CaseEditor.h"
#include "store/CommentaireEditor.h"

#include <QSignalSpy>
#include <QTest>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

class TestCaseEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once before the other tests, so the zone is fixed before a date is
    // parsed or formatted.
    void initTestCase() { setMachineTimeZone("Europe/Paris"); }
    void commitDateEffet_data();
    void commitDateEffet();
    void blankDateMakesANewCaseLocal();
    void commentWaitsForThePauseOrTheLeave();
    void commentOfAnEmptyCaseIsOnlyKept();
};

// The column "stored" is the record's date formatted again, and "shown" the text handed back for
// the field. Empty text in "previous" or "stored" stands for no date.
void TestCaseEditor::commitDateEffet_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("error");
    QTest::newRow("short form") << "1/2/24"
                                << ""
                                << "01/02/2024"
                                << "01/02/2024" << false;
    // Blank text is a valid commit that removes the date, not an error.
    QTest::newRow("blank clears") << "   "
                                  << "15/03/2024"
                                  << ""
                                  << "" << false;
    // The day does not exist in February, so the typed text is given up and the field returns to
    // the date held before, with the error flag raised.
    QTest::newRow("impossible day keeps the previous date") << "31/02/2024"
                                                            << "15/03/2024"
                                                            << "15/03/2024"
                                                            << "15/03/2024" << true;
    QTest::newRow("unreadable without previous date") << "demain"
                                                      << ""
                                                      << ""
                                                      << "" << true;
}

void TestCaseEditor::commitDateEffet() {
    QFETCH(QString, typed);
    QFETCH(QString, previous);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, error);
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    // Set directly on the record, without the editor, so that this preparation neither saves nor
    // counts as a commit.
    ws->dateEffet = rules::FormatsFR::parseDateFR(previous);
    // Attached only after the case is loaded, so the count covers the commit alone.
    QSignalSpy changed(&f.manager(), &WorkspaceManager::caseChanged);

    const CaseEditor::DateCommit commit = CaseEditor(f.manager()).commitDateEffet(*ws, typed);
    QCOMPARE(commit.shown, shown);
    QCOMPARE(commit.error, error);
    QCOMPARE(rules::FormatsFR::formatDateFR(ws->dateEffet), stored);
    // A readable (or blank) text is saved at once; an unreadable one changes nothing.
    QCOMPARE(changed.count(), error ? 0 : 1);
    if (!error) {
        // The second argument of the signal names the changed sections; equality demands the date
        // and nothing else.
        QCOMPARE(changed.at(0).at(1).value<CaseSections>(), CaseSections(CaseSection::DateEffet));
        QCOMPARE(ws->saveState, SaveState::Saved);
        // The first write of a contract carries version 0, so this shows that it was stored, and
        // stored once.
        QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["version"], 0);
    } else {
        // Loading the reference wrote nothing either, so the contract is still absent after a
        // rejected date.
        QVERIFY(f.contrat(QStringLiteral("AB1")).is_null());
    }
}

void TestCaseEditor::blankDateMakesANewCaseLocal() {
    // Leaving the empty field of a new case opens its body: the case becomes "local".
    WorkspaceFixture f;
    // No reference is loaded, so there is no contract to save under; the state can only become
    // Local, not Saved.
    WorkspaceRecord* ws = f.manager().wsAdd();
    CaseEditor(f.manager()).commitDateEffet(*ws, QString());
    QCOMPARE(ws->saveState, SaveState::Local);
}

void TestCaseEditor::commentWaitsForThePauseOrTheLeave() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    f.manager().loadByRef(ws, QStringLiteral("AB1"));
    const CommentaireEditor editor(f.manager());
    QSignalSpy changed(&f.manager(), &WorkspaceManager::caseChanged);
    editor.setCommentaire(*ws, QStringLiteral("MV"));
    editor.setCommentaire(*ws, QStringLiteral("MV //"));
    QCOMPARE(CommentaireEditor::commentaire(*ws), QStringLiteral("MV //"));
    // Each change of text is announced at once, even though the write is still waiting.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(1).value<CaseSections>(), CaseSections(CaseSection::Commentaire));
    // Dirty together with an absent contract shows the text held in the record while its write is
    // pending.
    QCOMPARE(ws->saveState, SaveState::Dirty);
    QVERIFY(f.contrat(QStringLiteral("AB1")).is_null());
    // Leaving the field writes what waits at once.
    editor.leave(*ws);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE_JSON(f.contrat(QStringLiteral("AB1"))["data"]["commentaire"], "MV //");
    // No timer may be left after the field is left, or the same text would be due for writing a
    // second time.
    QCOMPARE(f.timers().pendingCount(), 0);
}

void TestCaseEditor::commentOfAnEmptyCaseIsOnlyKept() {
    WorkspaceFixture f;
    WorkspaceRecord* ws = f.manager().wsAdd();
    const CommentaireEditor editor(f.manager());
    // A comment alone does not open a new case, unlike a blank date commit, which makes it Local.
    editor.setCommentaire(*ws, QStringLiteral("note"));
    editor.leave(*ws);
    QCOMPARE(ws->saveState, SaveState::Empty);
    QCOMPARE(CommentaireEditor::commentaire(*ws), QStringLiteral("note"));
    // The stored workspace entry has no local data, so the note lives only in the record in
    // memory.
    QVERIFY(!f.storedEntry(ws->id).contains("localData"));
}

QTEST_GUILESS_MAIN(TestCaseEditor)
#include "tst_case_editor.moc"
