// Closing the window: what is pending is written first, and nothing typed is lost without the
// broker's say.
#include "ShellFixture.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceManager.h"
#include "store/ContratStore.h"
#include "store/WorkspaceData.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ravelune;
using store::SaveState;
using testing::ShellFixture;

// Closes the window over content that is not yet written, with a memory store that can be told to
// refuse writes. Two helpers make that content: an edited case with a reference, and a new case
// that lives only in the list of open cases. While the store refuses, close() returns false and a
// dialog names what would be lost; cancelling keeps the window and its cases, accepting closes
// without saving. When the store accepts, close() writes the content itself and asks nothing.
class TestShellClose : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unsavedContentAsksFirst_data();
    void unsavedContentAsksFirst();
    void closeAnywayCloses();
    void pendingEditsAreWrittenThenTheWindowCloses_data();
    void pendingEditsAreWrittenThenTheWindowCloses();
};

namespace {

// The active case gets a reference and a comment still within its debounce.
store::WorkspaceRecord* withReference(store::WorkspaceManager& manager, const char* ref) {
    // The record belongs to the manager; the helper only hands back a pointer, which the tests use
    // to look at its state later.
    store::WorkspaceRecord* ws = manager.activeWs();
    manager.loadByRef(ws, QString::fromLatin1(ref));
    ws->data[store::workspaceKeys::commentaire] = "rappel client";
    manager.markDirtyDebounced(ws);
    return ws;
}

// A new case without reference that got a period.
store::WorkspaceRecord* newWorkspace(store::WorkspaceManager& manager) {
    store::WorkspaceRecord* ws = manager.wsAdd();
    // Type and dates are filled in and the other keys left empty: enough for the case to count as
    // having content, though it has no reference to be saved under.
    ws->data[store::workspaceKeys::periodes] =
        Json::array({Json{{rules::periodes::TYPE, "auto"},
                          {rules::periodes::DEBUT, "01/03/2021"},
                          {rules::periodes::FIN, "28/02/2023"},
                          {rules::periodes::INDICATIF, ""},
                          {rules::periodes::ECHEANCE, ""},
                          {rules::periodes::IMMAT, ""}}});
    manager.markDirty(ws);
    return ws;
}

// Reads the label whether or not the dialog is visible, so callers check the visibility
// themselves. The dialog and the label must exist.
QString shownText(ShellFixture& shell, const char* label) {
    return shell.find<QWidget>("confirmDialog")
        ->findChild<QLabel*>(QString::fromLatin1(label))
        ->text();
}

} // namespace

void TestShellClose::unsavedContentAsksFirst_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");
    QTest::newRow("debounced change, store full")
        << QStringLiteral("dirty") << QStringLiteral("AB1");
    QTest::newRow("failed save") << QStringLiteral("error") << QStringLiteral("AB1");
    QTest::newRow("new case, list refused")
        << QStringLiteral("local") << QStringLiteral("1 affaire nouvelle");
    QTest::newRow("both") << QStringLiteral("both") << QStringLiteral("AB1, 1 affaire nouvelle");
}

void TestShellClose::unsavedContentAsksFirst() {
    QFETCH(QString, kind);
    QFETCH(QString, named);
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    std::vector<store::WorkspaceRecord*> workspaces;
    // The "error" row refuses before the edit, so that the flush below fails and the case is
    // already in error when the window is closed. In the "dirty" row the store refuses only later,
    // and the save that fails is the one close() makes.
    if (kind == QLatin1String("error"))
        shell.memory.setRefusing(true);
    if (kind != QLatin1String("local"))
        workspaces.push_back(withReference(manager, "AB1"));
    // In the "both" row this comes second, after AB1, and the message names them in that order:
    // "AB1, 1 affaire nouvelle".
    if (kind == QLatin1String("local") || kind == QLatin1String("both"))
        workspaces.push_back(newWorkspace(manager));
    if (kind == QLatin1String("error"))
        manager.flushPending(workspaces.front());
    // Must come after the cases are made: outside the "error" row they are set up with a store
    // that accepts, and only the closing meets the refusal.
    shell.memory.setRefusing(true);

    // QWidget::close() returns false when the close event is ignored, so this is the window
    // refusing to go.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY(shell.find<QWidget>("confirmDialog")->isVisible());
    QCOMPARE(shownText(shell, "dialogMessage"),
             QStringLiteral("Des modifications n'ont pas pu être enregistrées : ") + named +
                 QStringLiteral(". Si vous fermez maintenant, elles seront perdues "
                                "définitivement."));
    QCOMPARE(shell.find<QPushButton>("confirmCancel")->text(), QStringLiteral("Annuler"));
    QCOMPARE(shell.find<QPushButton>("confirmAccept")->text(),
             QStringLiteral("Fermer sans enregistrer"));
    // Asked again while the question is open: still open, still one question.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());

    QTest::mouseClick(shell.find<QPushButton>("confirmCancel"), Qt::LeftButton);
    QVERIFY(shell.find<QWidget>("confirmDialog")->isHidden());
    QVERIFY(window.isVisible());
    for (store::WorkspaceRecord* ws : workspaces) {
        // The same pointer must come back for the id: cancelling neither drops a case nor loads it
        // anew.
        QCOMPARE(manager.getWs(ws->id), ws);
        // The attempt made by close() leaves its mark: AB1 is in Error in the "dirty" row too,
        // while a case without reference stays Local.
        QCOMPARE(ws->saveState, ws->ref.isEmpty() ? SaveState::Local : SaveState::Error);
    }

    // Once the store accepts again, closing writes everything and asks nothing.
    shell.memory.setRefusing(false);
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    // The "local" row has no case with a reference, so there is no contract record to read back.
    if (kind != QLatin1String("local")) {
        const auto record = shell.memory.stores().contrats().getContrat(QStringLiteral("local"),
                                                                        QStringLiteral("AB1"));
        QVERIFY(record);
        QCOMPARE((*record)["data"][store::workspaceKeys::commentaire].get<std::string>(),
                 std::string("rappel client"));
    }
}

void TestShellClose::closeAnywayCloses() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    withReference(window.manager(), "AB1");
    shell.memory.setRefusing(true);
    QVERIFY(!window.close());
    // No second close() is needed: accepting the question closes the window by itself.
    QTest::mouseClick(shell.find<QPushButton>("confirmAccept"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    // The store was still refusing, so the absence of AB1 shows that the edit was given up and not
    // written on the way out.
    QVERIFY(!shell.memory.stores().contrats().getContrat(QStringLiteral("local"),
                                                         QStringLiteral("AB1")));
}

void TestShellClose::pendingEditsAreWrittenThenTheWindowCloses_data() {
    QTest::addColumn<bool>("withRef");
    QTest::newRow("debounced change of a case with reference") << true;
    QTest::newRow("new case: kept in the list of open cases") << false;
}

void TestShellClose::pendingEditsAreWrittenThenTheWindowCloses() {
    QFETCH(bool, withRef);
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    if (withRef)
        withReference(window.manager(), "AB1");
    else
        newWorkspace(window.manager());
    // Called straight after the edit, without waiting for the debounce, so the write has to come
    // from the closing itself.
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(shell.find<QWidget>("confirmDialog")->isHidden());
    if (withRef) {
        const auto record = shell.memory.stores().contrats().getContrat(QStringLiteral("local"),
                                                                        QStringLiteral("AB1"));
        QVERIFY(record);
        QCOMPARE((*record)["data"][store::workspaceKeys::commentaire].get<std::string>(),
                 std::string("rappel client"));
    } else {
        // A new case has no record of its own. Its content is looked for in the stored list of
        // open cases, under the key "localData".
        QVERIFY(shell.memory.stored(store::keys::workspaces)
                    ->contains(QStringLiteral("\"localData\"")));
    }
}

QTEST_MAIN(TestShellClose)
#include "tst_shell_close.moc"
