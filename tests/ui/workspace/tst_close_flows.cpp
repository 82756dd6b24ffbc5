/*
 * Plays the closing, clearing and cleaning up of open cases with real clicks, from the tab or the
 * request to what is left in the stores. A close or clear request either acts at once or becomes
 * the pending action of WsActionRequests, which the modal shows and its buttons carry out.
 * Cleaning up and opening one case too many go through the separate ConfirmDialog. A test builds
 * its own fixture, which starts with one empty, active case, then brings cases to the save state
 * it needs. Saves can be made to fail and timers are moved by hand, so no test waits.
 */
#include "WorkspaceScreenFixture.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/IconButton.h"
#include "ui/workspace/CloseTexts.h"

#include <QLabel>
#include <QSignalSpy>

using namespace ravelune;
using store::SaveState;
using testing::WorkspaceScreenFixture;
using ui::WsAction;

class TestCloseFlows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and sends the standard paths to Qt's test locations, away from
    // the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void closingTheOnlyEmptyWorkspaceDoesNothing();
    void closingTheOnlyWorkspaceWithContentOpensAFreshOne();
    void closingALocalWorkspaceAsks();
    void closingADirtyWorkspaceAsksThenSavesAndCloses();
    void closingWithoutSavingLosesTheChange();
    void dimmedLayerDismissesButTheCardDoesNot();
    void clearTexts_data();
    void clearTexts();
    void saveFirstSavesThenClears();
    void failedSaveKeepsTheWorkspaceOpen_data();
    void failedSaveKeepsTheWorkspaceOpen();
    void cleanUpKeepsWorkspacesWhoseSaveFails_data();
    void cleanUpKeepsWorkspacesWhoseSaveFails();
    void noNewWorkspaceWhenNoneCanMakeRoom();
    void aRequestWhoseWorkspaceIsGoneIsNotShown();
};

// The case added by the fixture is empty and alone. Closing it would only lead to another empty
// one, so it keeps its id and no question is asked.
void TestCloseFlows::closingTheOnlyEmptyWorkspaceDoesNothing() {
    WorkspaceScreenFixture screen;
    const QString only = screen.manager.activeWsId();
    screen.pointerClick(screen.tabs->tab(only)->closeButton());
    QCOMPARE(screen.manager.count(), 1);
    QCOMPARE(screen.manager.activeWsId(), only);
    QVERIFY(!screen.requests.action());
    QVERIFY(screen.modal->isHidden());
}

void TestCloseFlows::closingTheOnlyWorkspaceWithContentOpensAFreshOne() {
    WorkspaceScreenFixture screen;
    store::WorkspaceRecord* only = screen.manager.activeWs();
    // The reference has no record yet, so loading it leaves a case that has content and counts as
    // saved. That is what lets it close below without a question.
    screen.manager.loadByRef(only, QStringLiteral("ab-123-cd"));
    QCOMPARE(only->saveState, SaveState::Saved);
    // The id is copied because the record leaves the manager when the case closes, and the pointer
    // must not be used after that.
    const QString closedId = only->id;

    screen.pointerClick(screen.tabs->tab(closedId)->closeButton());
    // The count is 1 again, but with another id: the closed case has been replaced, so there is
    // still a case to work in.
    QCOMPARE(screen.manager.count(), 1);
    QVERIFY(screen.manager.activeWsId() != closedId);
    QCOMPARE(screen.manager.activeWs()->label, QStringLiteral("Nouveau"));
    QCOMPARE(screen.tabs->tab(screen.manager.activeWsId())->text(), QStringLiteral("Nouveau"));
    QVERIFY(screen.modal->isHidden());
}

// Asks twice on the same case: cancelling must change nothing, and only the second answer closes
// it.
void TestCloseFlows::closingALocalWorkspaceAsks() {
    WorkspaceScreenFixture screen;
    store::WorkspaceRecord* local = screen.localWorkspace();
    QCOMPARE(local->saveState, SaveState::Local);
    const QString id = local->id;

    screen.pointerClick(screen.tabs->tab(id)->closeButton());
    QCOMPARE(screen.requests.action(), (WsAction{WsAction::Type::Close, id}));
    QVERIFY(screen.modal->isVisible());
    QCOMPARE(screen.modal->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
             QStringLiteral("Cette affaire nouvelle n'existe que sur cet appareil. Si vous fermez "
                            "l'espace, sa saisie sera perdue définitivement."));
    // Nothing to save it under: no reference.
    QVERIFY(!screen.button("wsActionSaveClose")->isVisible());
    QVERIFY(screen.button("wsActionCloseAnyway")->isVisible());

    screen.pointerClick(screen.button("wsActionCancel"));
    QVERIFY(screen.modal->isHidden());
    // The same record is still there, not a copy made again after the dialog.
    QCOMPARE(screen.manager.getWs(id), local);
    QCOMPARE(local->saveState, SaveState::Local);

    screen.pointerClick(screen.tabs->tab(id)->closeButton());
    screen.pointerClick(screen.button("wsActionCloseAnyway"));
    QCOMPARE(screen.manager.getWs(id), nullptr);
    // Its periods lived only in the list of open cases: they are gone with it.
    QVERIFY(!screen.memory.stored(store::keys::workspaces)->contains(QStringLiteral("01/03/2021")));
}

void TestCloseFlows::closingADirtyWorkspaceAsksThenSavesAndCloses() {
    WorkspaceScreenFixture screen;
    store::WorkspaceRecord* dirty =
        screen.dirtyWorkspace(QStringLiteral("AB-123-CD"), QStringLiteral("relevé reçu"));
    QCOMPARE(dirty->saveState, SaveState::Dirty);
    const QString id = dirty->id;

    screen.pointerClick(screen.tabs->tab(id)->closeButton());
    QCOMPARE(screen.requests.action(), (WsAction{WsAction::Type::Close, id}));
    QVERIFY(screen.modal->isVisible());
    QCOMPARE(screen.modal->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
             QStringLiteral("Fermer cet espace ?"));
    QCOMPARE(screen.modal->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
             QStringLiteral("Des modifications ne sont pas encore sauvegardées."));
    QVERIFY(screen.button("wsActionCancel")->isVisible());
    QCOMPARE(screen.button("wsActionCancel")->text(), QStringLiteral("Annuler"));
    QVERIFY(screen.button("wsActionCloseAnyway")->isVisible());
    // The modal serves both closing and clearing, so the buttons that belong to clearing must stay
    // hidden here.
    QVERIFY(!screen.button("wsActionSaveFirst")->isVisible());
    QVERIFY(!screen.button("wsActionClear")->isVisible());

    // The timers have not been advanced, so the debounced save has not run. The button has to
    // write the change itself before it closes the case.
    screen.pointerClick(screen.button("wsActionSaveClose"));
    QVERIFY(!screen.requests.action());
    QVERIFY(screen.modal->isHidden());
    QCOMPARE(screen.manager.getWs(id), nullptr);
    const std::optional<Json> record = screen.memory.stores().contrats().getContrat(
        QStringLiteral("local"), QStringLiteral("AB-123-CD"));
    // Checked before the optional is read below, since reading an empty one is undefined.
    QVERIFY(record);
    QCOMPARE((*record)["data"][store::workspaceKeys::commentaire].get<std::string>(),
             std::string("relevé reçu"));
}

void TestCloseFlows::closingWithoutSavingLosesTheChange() {
    WorkspaceScreenFixture screen;
    const QString id =
        screen.dirtyWorkspace(QStringLiteral("EF-456-GH"), QStringLiteral("brouillon"))->id;
    screen.requests.requestClose(id);
    screen.pointerClick(screen.button("wsActionCloseAnyway"));
    QCOMPARE(screen.manager.getWs(id), nullptr);
    // Closing anyway must not save on the way out: the change was still waiting, and no record
    // exists under the reference.
    QVERIFY(!screen.memory.stores().contrats().getContrat(QStringLiteral("local"),
                                                          QStringLiteral("EF-456-GH")));
    // Its pending save went with it.
    screen.memory.timers().advance(1000);
    // The same lookup after the timers have moved. A save still armed for the closed case could
    // have written the record in the meantime.
    QVERIFY(!screen.memory.stores().contrats().getContrat(QStringLiteral("local"),
                                                          QStringLiteral("EF-456-GH")));
}

void TestCloseFlows::dimmedLayerDismissesButTheCardDoesNot() {
    WorkspaceScreenFixture screen;
    const QString id = screen.dirtyWorkspace(QStringLiteral("IJ-789-KL"), QStringLiteral("x"))->id;
    screen.requests.requestClose(id);
    // The point is counted from the card's own corner and the click is delivered through the
    // window. If the card let it through, the dimmed layer beneath would take it and dismiss the
    // dialog.
    screen.pointerClick(screen.modal->card(), QPoint(10, 10));
    QVERIFY(screen.requests.action());
    QVERIFY(screen.modal->isVisible());

    // This point is near the corner of the layer, outside the card. It acts like cancelling: the
    // request goes away while the case stays open and dirty.
    screen.pointerClick(screen.modal, QPoint(5, 5));
    QVERIFY(!screen.requests.action());
    QVERIFY(screen.modal->isHidden());
    QVERIFY(screen.manager.getWs(id));
    QCOMPARE(screen.manager.getWs(id)->saveState, SaveState::Dirty);
}

// "kind" is both the name of the save state and the choice of fixture helper in clearTexts(). Only
// a dirty case is offered to be saved first. "error" and "saved" share one text.
void TestCloseFlows::clearTexts_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("saveFirst");
    QTest::newRow("dirty") << QStringLiteral("dirty")
                           << QStringLiteral("Des modifications n'ont pas encore été sauvegardées."
                                             " Que souhaitez-vous faire ?")
                           << true;
    QTest::newRow("local without reference")
        << QStringLiteral("local")
        << QStringLiteral("Les données de cette affaire nouvelle ne sont sauvegardées que sur cet "
                          "appareil. Elles seront perdues définitivement.")
        << false;
    QTest::newRow("error") << QStringLiteral("error")
                           << QStringLiteral("L'espace sera remis à zéro. Le dossier reste "
                                             "enregistré sur cet appareil : re-saisir la référence "
                                             "le restaurera.")
                           << false;
    QTest::newRow("saved") << QStringLiteral("saved")
                           << QStringLiteral("L'espace sera remis à zéro. Le dossier reste "
                                             "enregistré sur cet appareil : re-saisir la référence "
                                             "le restaurera.")
                           << false;
}

void TestCloseFlows::clearTexts() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, saveFirst);
    WorkspaceScreenFixture screen;
    store::WorkspaceRecord* ws = nullptr;
    if (kind == QLatin1String("dirty"))
        ws = screen.dirtyWorkspace(QStringLiteral("MN-012-OP"), QStringLiteral("à compléter"));
    else if (kind == QLatin1String("local"))
        ws = screen.localWorkspace();
    else if (kind == QLatin1String("error"))
        ws = screen.errorWorkspace(QStringLiteral("QR-345-ST"));
    else
        ws = screen.workspaceWithRef(QStringLiteral("UV-678-WX"));
    // Makes sure that the helper really produced the state named by the row, or the text checked
    // below would belong to another case.
    QCOMPARE(store::saveStateName(ws->saveState), kind);
    const QString id = ws->id;

    screen.requests.requestClear(id);
    QCOMPARE(screen.requests.action(), (WsAction{WsAction::Type::Clear, id}));
    QCOMPARE(screen.modal->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
             QStringLiteral("Effacer cet espace ?"));
    QCOMPARE(screen.modal->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(), text);
    QCOMPARE(screen.button("wsActionSaveFirst")->isVisible(), saveFirst);
    QVERIFY(!screen.button("wsActionSaveClose")->isVisible());

    screen.pointerClick(screen.button("wsActionClear"));
    // Clearing, unlike closing, keeps the case open under the same id: it is still found, but
    // empty and without its reference.
    QCOMPARE(screen.manager.getWs(id)->saveState, SaveState::Empty);
    QVERIFY(screen.manager.getWs(id)->ref.isEmpty());
    QVERIFY(screen.modal->isHidden());
}

// Saving first writes the change under the reference and then empties the case. The record in the
// store has to outlive the clearing, since the case no longer holds the text.
void TestCloseFlows::saveFirstSavesThenClears() {
    WorkspaceScreenFixture screen;
    store::WorkspaceRecord* ws =
        screen.dirtyWorkspace(QStringLiteral("YZ-901-AB"), QStringLiteral("à garder"));
    const QString id = ws->id;
    screen.requests.requestClear(id);
    screen.pointerClick(screen.button("wsActionSaveFirst"));
    QCOMPARE(screen.manager.getWs(id)->saveState, SaveState::Empty);
    const std::optional<Json> record = screen.memory.stores().contrats().getContrat(
        QStringLiteral("local"), QStringLiteral("YZ-901-AB"));
    QVERIFY(record);
    QCOMPARE((*record)["data"][store::workspaceKeys::commentaire].get<std::string>(),
             std::string("à garder"));
}

// Each row is named after the button it clicks. The failure message differs because one action
// leaves the case open and the other leaves it uncleared.
void TestCloseFlows::failedSaveKeepsTheWorkspaceOpen_data() {
    QTest::addColumn<bool>("closing");
    QTest::addColumn<QString>("text");
    QTest::newRow("Sauvegarder et fermer")
        << true << QStringLiteral("Échec de l'enregistrement : le dossier reste ouvert.");
    QTest::newRow("Sauvegarder d'abord")
        << false << QStringLiteral("Échec de l'enregistrement : l'espace n'a pas été effacé.");
}

void TestCloseFlows::failedSaveKeepsTheWorkspaceOpen() {
    QFETCH(bool, closing);
    QFETCH(QString, text);
    WorkspaceScreenFixture screen;
    store::WorkspaceRecord* ws =
        screen.dirtyWorkspace(QStringLiteral("AB-123-CD"), QStringLiteral("relevé reçu"));
    const QString id = ws->id;
    // The two dialogs offer the save under different object names, so the name follows the request
    // made just below.
    const char* saveButton = closing ? "wsActionSaveClose" : "wsActionSaveFirst";
    if (closing)
        screen.requests.requestClose(id);
    else
        screen.requests.requestClear(id);

    // The store refuses only from here on, after the request has been made, so the failure comes
    // from the button's own save.
    screen.memory.setRefusing(true);
    screen.pointerClick(screen.button(saveButton));
    // A refused save must stop the action before anything is lost: the same record is open, in
    // error, with its reference and its comment intact.
    QCOMPARE(screen.manager.getWs(id), ws);
    QCOMPARE(ws->saveState, SaveState::Error);
    QCOMPARE(ws->ref, QStringLiteral("AB-123-CD"));
    QCOMPARE(ws->data[store::workspaceKeys::commentaire].get<std::string>(),
             std::string("relevé reçu"));
    QVERIFY(screen.modal->isVisible());
    QCOMPARE(screen.modal->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(), text);
    // The dialog stays up with its save button, so the user can try again without starting over.
    QVERIFY(screen.button(saveButton)->isVisible());

    // Tried again once the store accepts: saved, then closed or cleared.
    screen.memory.setRefusing(false);
    screen.pointerClick(screen.button(saveButton));
    QVERIFY(screen.modal->isHidden());
    // After closing, the record has left the manager, so it is looked up by id and ws is not read.
    // After clearing, it is the same record, now empty, and can be read directly.
    if (closing)
        QCOMPARE(screen.manager.getWs(id), nullptr);
    else
        QCOMPARE(ws->saveState, SaveState::Empty);
    const std::optional<Json> record = screen.memory.stores().contrats().getContrat(
        QStringLiteral("local"), QStringLiteral("AB-123-CD"));
    QVERIFY(record);
    QCOMPARE((*record)["data"][store::workspaceKeys::commentaire].get<std::string>(),
             std::string("relevé reçu"));
}

void TestCloseFlows::cleanUpKeepsWorkspacesWhoseSaveFails_data() {
    QTest::addColumn<bool>("closeAnyway");
    QTest::newRow("Annuler") << false;
    QTest::newRow("Fermer sans enregistrer") << true;
}

// Cleaning up saves the other cases before it closes them. When the store refuses, the case must
// stay open and a second question must leave the choice to the user.
void TestCloseFlows::cleanUpKeepsWorkspacesWhoseSaveFails() {
    QFETCH(bool, closeAnyway);
    WorkspaceScreenFixture screen;
    const QString dirty =
        screen.dirtyWorkspace(QStringLiteral("AB-123-CD"), QStringLiteral("à garder"))->id;
    // The new case becomes the active one, which leaves the dirty case in the background, where
    // cleaning up can reach it.
    const QString active = screen.manager.wsAdd()->id;
    screen.memory.setRefusing(true);
    screen.pointerClick(testing::named<ui::IconButton>(*screen.tabs, "cleanWorkspaces"));
    QCOMPARE(screen.button("confirmAccept")->text(), QStringLiteral("Sauvegarder et fermer"));

    screen.pointerClick(screen.button("confirmAccept"));
    QCOMPARE(screen.manager.getWs(dirty)->saveState, SaveState::Error);
    QVERIFY(screen.dialog->isVisible());
    QCOMPARE(screen.dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
             QStringLiteral("Échec de l'enregistrement"));
    QCOMPARE(screen.dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
             QStringLiteral("Le dossier AB-123-CD n'a pas pu être enregistré : il reste ouvert. "
                            "Un nouvel essai aura lieu automatiquement."));
    // The second dialog uses the same button objects as the first. The label has changed, so a
    // click on confirmAccept now gives up the change instead of saving it.
    QCOMPARE(screen.button("confirmAccept")->text(), QStringLiteral("Fermer sans enregistrer"));

    screen.pointerClick(screen.button(closeAnyway ? "confirmAccept" : "confirmCancel"));
    QVERIFY(screen.dialog->isHidden());
    // Two booleans are compared: the case must be gone exactly when the row chose to close it
    // anyway. The store still refuses, so it can only close unsaved.
    QCOMPARE(screen.manager.getWs(dirty) == nullptr, closeAnyway);
    QCOMPARE(screen.manager.activeWsId(), active);
}

// The fixture's empty case is joined by local ones up to MAX_WS. Local cases have no reference to
// be saved under, so none of them can be closed without losing input.
void TestCloseFlows::noNewWorkspaceWhenNoneCanMakeRoom() {
    WorkspaceScreenFixture screen;
    const QString first = screen.manager.activeWsId();
    while (screen.manager.count() < store::WorkspaceManager::MAX_WS)
        screen.localWorkspace();
    // Adding cases moved the active one, so the empty case is made active again. Being the one in
    // use, it must not be given up to make room either.
    screen.manager.activate(first);

    // The dimmed "+" still answers the keyboard.
    ui::IconButton* plus = screen.tabs->addButton();
    plus->setFocus();
    QTest::keyClick(plus, Qt::Key_Space);
    QCOMPARE(screen.manager.count(), store::WorkspaceManager::MAX_WS);
    QCOMPARE(screen.manager.activeWsId(), first);
    // Goes through every open case to show that none was closed, replaced or emptied by the
    // attempt.
    for (const store::WorkspaceRecord* ws : screen.manager.workspaces())
        QCOMPARE(ws->saveState, ws->id == first ? SaveState::Empty : SaveState::Local);
    QVERIFY(screen.dialog->isVisible());
    QCOMPARE(screen.dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
             QStringLiteral("Impossible d'ouvrir un nouvel espace"));
    QCOMPARE(screen.dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
             QStringLiteral("10 espaces sont déjà ouverts et aucun autre ne peut être fermé sans "
                            "perdre de saisie. Fermez vous-même un espace pour en ouvrir un "
                            "nouveau."));
    // The dialog only informs: there is nothing to accept, so the single button left is the
    // cancelling one, relabelled.
    QVERIFY(screen.button("confirmAccept")->isHidden());
    QCOMPARE(screen.button("confirmCancel")->text(), QStringLiteral("Compris"));
    screen.pointerClick(screen.button("confirmCancel"));
    QVERIFY(screen.dialog->isHidden());
}

void TestCloseFlows::aRequestWhoseWorkspaceIsGoneIsNotShown() {
    WorkspaceScreenFixture screen;
    const QString id = screen.dirtyWorkspace(QStringLiteral("CD-234-EF"), QStringLiteral("y"))->id;
    screen.requests.requestClose(id);
    QVERIFY(screen.modal->isVisible());
    // Closes the case behind the dialog's back, without going through its buttons. The modal must
    // go, or its buttons would act on a case that no longer exists.
    screen.manager.doClose(id);
    QVERIFY(screen.modal->isHidden());
    // Nothing to clear in an empty case, nothing to close in a case that is not open.
    screen.requests.dismiss();
    // The previous request was dismissed just before, so the final check speaks only of this
    // request and the next. Neither may become a pending action.
    screen.requests.requestClear(screen.manager.wsAdd()->id);
    screen.requests.requestClose(QStringLiteral("ws_999"));
    QVERIFY(!screen.requests.action());
}

QTEST_MAIN(TestCloseFlows)
#include "tst_close_flows.moc"
