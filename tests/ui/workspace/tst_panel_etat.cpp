/*
 * Checks what a case panel tells about its saving, and the menu beside it that clears a case or
 * brings back an earlier version. Tests change a record through the panel's fields, or directly
 * followed by a call to the manager, then read the text shown in the status. Time passes only when
 * a test advances the fixture's timers, so delays are checked to the millisecond without waiting.
 * The record's state and the state shown are distinct: an unsaved change is held back for 700 ms,
 * while a failure shows at once.
 */
#include "WorkspacePanelFixture.h"
#include "store/VersionKeeping.h"
#include "ui/common/ConfirmDialog.h"
#include "ui/workspace/ActionsMenu.h"
#include "ui/workspace/SaveStatusDelay.h"
#include "ui/workspace/SaveStatusView.h"
#include "ui/workspace/VersionsDialog.h"
#include "ui/workspace/WorkspaceHeader.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>

using namespace ravelune;
using store::SaveState;
using testing::WorkspacePanelFixture;

// Lets the enum be stored as a column of test data, as etatAfficheDesLaConstruction_data does. The
// macro must stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(ravelune::store::SaveState)

namespace {

// The state's text drawn whole: its label as wide as the text once the layouts followed.
void checkWholeText(const QLabel* label) {
    // Each level of layouts asks the next one up in an event of its own.
    for (int level = 0; level < 6; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Measures the text with the label's own font. The size hint shows that the label asks for
    // enough room, the width that the layout gave it, and the last check that the parent does not
    // cut it off. A failure here leaves only this helper, so a caller with more to do must ask
    // currentTestFailed().
    const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
    QVERIFY2(label->sizeHint().width() >= textWidth, qPrintable(label->text()));
    QVERIFY2(label->width() >= textWidth, qPrintable(label->text()));
    QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
}

} // namespace

// The save status of the case panel and its actions menu.
class TestPanelEtat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Keeps the tests away from the user's own files: QStandardPaths gives test locations from
    // here on.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void sauvegardeAvantLeDelaiNeMontrePasNonSauvegarde();
    void nonSauvegardeApresLeDelaiEtBoutonSauvegarder();
    void echecAfficheAussitotEtPulse();
    void effacerGriseSansSaisie();
    void effacerDemandeConfirmationPourLeWorkspace();
    void etatAfficheDesLaConstruction_data();
    void etatAfficheDesLaConstruction();
    void previousVersionsRestoredFromTheMenu();
    void noticeFollowsTheState();
    void aReplacedRecordIsTold();
};

void TestPanelEtat::sauvegardeAvantLeDelaiNeMontrePasNonSauvegarde() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = f.workspaceWithRef(QStringLiteral("AB123"));
    auto* affichage = f.window().findChild<ui::SaveStatusDelay*>();
    QVERIFY(affichage);
    // Keeps the list of states shown during the test. Reading the text at a few moments could miss
    // a brief "Non sauvegardé" between them.
    QList<SaveState> montres;
    QObject::connect(affichage, &ui::SaveStatusDelay::shownChanged, affichage,
                     [&] { montres << affichage->shown(); });

    auto* zone = f.find<QTextEdit>("zoneCommentaire");
    zone->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(zone, QStringLiteral("reste ok"));
    QCOMPARE(ws->saveState, SaveState::Dirty);
    // One millisecond short of the delay: the record is already Dirty, but the panel still shows
    // the earlier state.
    f.timers().advance(699);
    QCOMPARE(f.texteEtat(), QStringLiteral("Sauvegardé"));
    // Leaving the comment saves it at once, before kDirtyDelayMs is over.
    zone->clearFocus();
    QCOMPARE(ws->saveState, SaveState::Saved);
    // Runs well past the delay, so that a timer left behind by the save would have fired and been
    // noticed.
    f.timers().advance(5000);
    QCOMPARE(f.texteEtat(), QStringLiteral("Sauvegardé"));
    QVERIFY(!montres.contains(SaveState::Dirty));
    QVERIFY(!f.find<QPushButton>("boutonSauvegarder")->isVisible());
}

void TestPanelEtat::nonSauvegardeApresLeDelaiEtBoutonSauvegarder() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = f.workspaceWithRef(QStringLiteral("AB123"));
    auto* zone = f.find<QTextEdit>("zoneCommentaire");
    zone->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(zone, QStringLiteral("MV"));
    // The counterpart of the 699 ms above: at exactly 700 ms the unsaved state appears, and the
    // button with it.
    f.timers().advance(700);
    QCOMPARE(f.texteEtat(), QStringLiteral("Non sauvegardé"));
    auto* sauvegarder = f.find<QPushButton>("boutonSauvegarder");
    QVERIFY(sauvegarder->isVisible());
    QCOMPARE(sauvegarder->text(), QStringLiteral("Sauvegarder"));
    f.timers().advance(50);
    QTest::mouseClick(sauvegarder, Qt::LeftButton);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(f.texteEtat(), QStringLiteral("Sauvegardé"));
    QVERIFY(!sauvegarder->isVisible());
    // The click must also cancel the delayed save started by the typing, or the same content would
    // be saved a second time.
    QVERIFY(!f.manager().hasPendingTimer(ws->id));
}

void TestPanelEtat::echecAfficheAussitotEtPulse() {
    WorkspacePanelFixture f;
    f.workspaceWithRef(QStringLiteral("AB123"));
    // Refused only once the case has its reference, so that opening it succeeds and the edit below
    // is what fails.
    f.memoire().setRefusing(true);
    const QRegularExpression listeRefusee(QStringLiteral("^persist failed:"));
    // The save is tried first; its failure puts the content in the list, refused as well.
    // The case is named by its identifier: its reference may be a plate.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^save error — case: ws_\\d+ \\|")));
    QTest::ignoreMessage(QtWarningMsg, listeRefusee);
    testing::typeIn(f.find<QLineEdit>("champDateEffet"), QStringLiteral("01/09/2025"));
    QCOMPARE(f.texteEtat(), QStringLiteral("Échec — réessai…"));
    QVERIFY(f.find<ui::SaveStatusView>("etatSauvegarde")->pulse());
    // The longer text of the error is not cut to the width of the earlier one.
    checkWholeText(f.find<QLabel>("etatSauvegardeTexte"));
    // checkWholeText cannot end this test by itself, so its failure is picked up here.
    if (QTest::currentTestFailed())
        return;
    f.memoire().setRefusing(false);
    // No edit is made in between: the retry announced by the text comes from a timer, and it
    // clears the error once the store accepts writes.
    f.timers().advance(5000);
    QCOMPARE(f.texteEtat(), QStringLiteral("Sauvegardé"));
    QVERIFY(!f.find<ui::SaveStatusView>("etatSauvegarde")->pulse());
}

void TestPanelEtat::effacerGriseSansSaisie() {
    WorkspacePanelFixture f;
    // A new case with nothing typed in it, which is why the entry to clear it must be greyed.
    QVERIFY(f.openPanel());
    auto* actions = f.find<QPushButton>("boutonActions");
    QCOMPARE(actions->size(), QSize(30, 30));
    QCOMPARE(actions->toolTip(), QStringLiteral("Actions"));
    QCOMPARE(actions->accessibleName(), QStringLiteral("Actions"));
    QTest::mouseClick(actions, Qt::LeftButton);
    ui::ActionsMenu* menu = f.find<ui::ActionsMenu>("coucheMenuActions");
    QVERIFY(menu && menu->isOpen());
    QCOMPARE(menu->clearButton()->text(), QStringLiteral("Effacer"));
    QVERIFY(!menu->clearButton()->isEnabled());
    QVERIFY(menu->card()->width() >= 160);
    // Under the button, right edges aligned, 6 px below.
    const QRect bouton(actions->mapTo(&f.window(), QPoint()), actions->size());
    QCOMPARE(menu->card()->geometry().right(), bouton.right());
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height. A
    // button 30 px high at 100 has its bottom at 129, so the first free row is 130 and the card
    // starts at 136.
    QCOMPARE(menu->card()->geometry().top(), bouton.bottom() + 1 + 6);

    // A click beside the menu closes it and reaches nothing behind.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(20, 600));
    QVERIFY(!menu->isOpen());
    // The fixture collects the requests to clear a case; an empty list shows that closing the menu
    // asked for nothing.
    QVERIFY(f.clearRequests.isEmpty());
}

void TestPanelEtat::effacerDemandeConfirmationPourLeWorkspace() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    // Gives the case something to lose, which enables the entry greyed in the previous test.
    testing::typeIn(f.find<QLineEdit>("champDateEffet"), QStringLiteral("01/09/2025"));
    QTest::mouseClick(f.find<QPushButton>("boutonActions"), Qt::LeftButton);
    ui::ActionsMenu* menu = f.find<ui::ActionsMenu>("coucheMenuActions");
    QVERIFY(menu->clearButton()->isEnabled());
    QTest::mouseClick(menu->clearButton(), Qt::LeftButton);
    QVERIFY(!menu->isOpen());
    // The menu only asks, naming the case by its identifier. Nothing is cleared here.
    QCOMPARE(f.clearRequests, QStringList{panel->wsId()});
    // The same button closes an open menu.
    QTest::mouseClick(f.find<QPushButton>("boutonActions"), Qt::LeftButton);
    QVERIFY(menu->isOpen());
    // The button has to get this click although the menu is open, and close the menu instead of
    // opening it again.
    QTest::mouseClick(f.find<QPushButton>("boutonActions"), Qt::LeftButton);
    QVERIFY(!menu->isOpen());
}

// One row for each state checked, with the widgets that go with it. The column names must match
// those fetched in the test, and the values their types and order.
void TestPanelEtat::etatAfficheDesLaConstruction_data() {
    QTest::addColumn<SaveState>("etat");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("anneau");
    QTest::addColumn<bool>("sauvegarder");
    QTest::addColumn<bool>("pulse");
    // A case without content has a dash for its state: there is nothing to save and nothing to
    // report.
    QTest::newRow("empty") << SaveState::Empty << ""
                           << "—" << false << false << false;
    QTest::newRow("loading") << SaveState::Loading << "AB1"
                             << "Chargement…" << true << false << false;
    QTest::newRow("saved") << SaveState::Saved << "AB1"
                           << "Sauvegardé" << false << false << false;
    QTest::newRow("dirty with a reference") << SaveState::Dirty << "AB1"
                                            << "Non sauvegardé" << false << true << false;
    // Without a reference the save button stays hidden even though the case is unsaved; the row
    // above differs by the reference alone.
    QTest::newRow("dirty without reference") << SaveState::Dirty << ""
                                             << "Non sauvegardé" << false << false << false;
    QTest::newRow("local") << SaveState::Local << ""
                           << "Sauvegardé localement" << false << false << false;
    // No save button here even with a reference: the text announces a new try, and the pulse draws
    // the eye to it.
    QTest::newRow("error") << SaveState::Error << "AB1"
                           << "Échec — réessai…" << false << false << true;
}

void TestPanelEtat::etatAfficheDesLaConstruction() {
    QFETCH(SaveState, etat);
    QFETCH(QString, reference);
    QFETCH(QString, texte);
    QFETCH(bool, anneau);
    QFETCH(bool, sauvegarder);
    QFETCH(bool, pulse);
    WorkspacePanelFixture f;
    // A case restored in that state: its panel shows it at once, with no delay.
    store::WorkspaceRecord* ws = f.manager().wsAdd();
    // The state is set by hand before the panel exists, so the panel can only learn it while it is
    // built; no change is signalled later.
    ws->ref = reference;
    ws->saveState = etat;
    f.showPanel(*ws);
    QCOMPARE(f.texteEtat(), texte);
    QCOMPARE(f.find<QWidget>("anneauChargement")->isVisible(), anneau);
    QCOMPARE(f.find<QPushButton>("boutonSauvegarder")->isVisible(), sauvegarder);
    QCOMPARE(f.find<ui::SaveStatusView>("etatSauvegarde")->pulse(), pulse);
    // Small and muted, whole.
    auto* label = f.find<QLabel>("etatSauvegardeTexte");
    // Turns the size from points back to pixels: 8.625 pt at 96 dots per inch is 8.625 * 96 / 72 =
    // 11.5 px. The result is the same on a screen of another density.
    QCOMPARE(label->font().pointSizeF() * label->logicalDpiY() / 72.0, 11.5);
    QCOMPARE(label->palette().color(QPalette::WindowText), f.appearance().color(ui::Token::Muted));
    checkWholeText(label);
}

// "Versions précédentes…" lists the replaced records of the reference, newest first, and puts
// the chosen one back as a new save; without a reference the entry is greyed.
void TestPanelEtat::previousVersionsRestoredFromTheMenu() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = f.openPanel();
    QTest::mouseClick(f.find<QPushButton>("boutonActions"), Qt::LeftButton);
    ui::ActionsMenu* menu = f.find<ui::ActionsMenu>("coucheMenuActions");
    QCOMPARE(menu->versionsButton()->text(), QStringLiteral("Versions précédentes…"));
    // No reference has been typed yet, so there is no record whose versions could be listed.
    QVERIFY(!menu->versionsButton()->isEnabled());
    menu->close();

    store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    testing::typeIn(f.find<QLineEdit>("champReference"), QStringLiteral("AB123"));
    // One edit after each pause: each keeps the state before it.
    for (const char* texte : {"premier", "deuxième", "troisième"}) {
        // The pause comes before each edit, not after. Edits closer together than this need not
        // each leave a version behind, and the count checked below would then not be sure.
        f.timers().advance(store::versionKeeping::kPauseMs);
        ws->data[store::workspaceKeys::commentaire] = texte;
        f.manager().markDirty(ws);
    }
    QTest::mouseClick(f.find<QPushButton>("boutonActions"), Qt::LeftButton);
    // The same menu object was greyed when it was last open, so its entries must be brought up to
    // date on each opening.
    QVERIFY(menu->versionsButton()->isEnabled());
    QTest::mouseClick(menu->versionsButton(), Qt::LeftButton);
    auto* dialog = f.window().findChild<ui::VersionsDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    // Replaced by the later saves: "deuxième" (version 1), then "premier" (version 0).
    QCOMPARE(testing::named<QListWidget>(*dialog, "versionsList")->count(), 2);
    // Reads a label in the widget set on a row. The list's items are drawn by these widgets, so
    // the text is looked up there by object name.
    auto line = [&](int row, const char* name) {
        QWidget* entry =
            testing::named<QListWidget>(*dialog, "versionsList")
                ->itemWidget(testing::named<QListWidget>(*dialog, "versionsList")->item(row));
        return entry->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    QVERIFY2(line(0, "versionTitle").endsWith(QStringLiteral(" · version 1")),
             qPrintable(line(0, "versionTitle")));
    QCOMPARE(line(0, "versionContent"),
             QStringLiteral("Sans nom · aucune période · aucun sinistre"));
    // Each row is compared with the next older one: from "premier" to "deuxième" only the comment
    // changed. The last row has nothing older to compare with and says so.
    QCOMPARE(line(0, "versionChanges"), QStringLiteral("Depuis la précédente : Commentaire"));
    QCOMPARE(line(1, "versionChanges"), QStringLiteral("Plus ancienne version gardée"));
    // Picks the older of the two, "premier", so that a restore that always took the newest would
    // be caught.
    testing::named<QListWidget>(*dialog, "versionsList")->setCurrentRow(1);
    QTest::mouseClick(testing::named<QPushButton>(*dialog, "versionsRestore"), Qt::LeftButton);
    // Asked first; nothing is restored until it is confirmed.
    QVERIFY(f.find<ui::ConfirmDialog>("versionsConfirmation")->isVisible());
    // Still the current text while the question is on the screen; an early restore would show
    // here.
    QVERIFY(ws->data[store::workspaceKeys::commentaire] == Json("troisième"));
    QTest::mouseClick(f.find<ui::ConfirmDialog>("versionsConfirmation")
                          ->findChild<QPushButton*>(QStringLiteral("confirmAccept")),
                      Qt::LeftButton);
    QVERIFY(ws->data[store::workspaceKeys::commentaire] == Json("premier"));
    QCOMPARE(ws->saveState, SaveState::Saved);
    // The record on the screen and the one in the store are checked separately: the restore has to
    // reach both without another action.
    QVERIFY((*f.stores().contrats().getContrat(
                QStringLiteral("local"),
                QStringLiteral("AB123")))["data"][store::workspaceKeys::commentaire] ==
            Json("premier"));
    // The window may still hold the dialog for a moment after the confirmation, so events are
    // allowed to run until it has gone.
    QTRY_VERIFY(!f.window().findChild<ui::VersionsDialog*>());
}

void TestPanelEtat::noticeFollowsTheState() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = f.workspaceWithRef(QStringLiteral("AB123"));
    auto* status = f.window().findChild<ui::SaveStatusView*>();
    QVERIFY(status);
    ws->data[store::workspaceKeys::commentaire] = "d'abord";
    // This save gives both windows a common version, "d'abord", without which the two later
    // comments could not be told apart as two changes.
    f.manager().markDirty(ws);
    QCOMPARE(status->text(), QStringLiteral("Sauvegardé"));
    // Another window saves another comment meanwhile: the two comments wait for a choice.
    Json theirs = savedFormOf(*ws);
    theirs[store::workspaceKeys::commentaire] = "ailleurs";
    // Goes straight to the store and nobody tells the manager, so this window finds out only when
    // it tries to save its own comment.
    f.stores().contrats().saveContrat(QStringLiteral("local"), QStringLiteral("AB123"), theirs,
                                      std::nullopt);
    ws->data[store::workspaceKeys::commentaire] = "ici";
    f.manager().markDirty(ws);
    // The waiting choice leaves the case unsaved, and that state is subject to the usual delay
    // before it is shown.
    f.timers().advance(700);
    QCOMPARE(status->text(), QStringLiteral("Non sauvegardé — un choix attend"));
    QVERIFY(status->toolTip().contains(QStringLiteral("choisissez")));
    // Without a common version (the case restored after a restart, say) the other record is
    // kept aside, and the status says where.
    ws->_sharing.base.reset();
    // The same two comments now meet without a base to compare them with. No choice can be
    // offered, so this window's text is saved, and the status points to the versions for the other
    // one.
    f.manager().saveNow(ws);
    QCOMPARE(status->text(), QStringLiteral("Sauvegardé — modifié dans une autre fenêtre"));
    QVERIFY(status->toolTip().contains(QStringLiteral("« Versions précédentes… »")));
}

// Another window saved over what this one shows: coming back to the case tells it, and where
// its own version is.
void TestPanelEtat::aReplacedRecordIsTold() {
    WorkspacePanelFixture f;
    store::WorkspaceRecord* ws = f.workspaceWithRef(QStringLiteral("AB123"));
    auto* status = f.window().findChild<ui::SaveStatusView*>();
    ws->data[store::workspaceKeys::commentaire] = "note de cette fenêtre";
    f.manager().markDirty(ws);
    // A check right after the case's own save finds nothing new and must leave the status as it
    // is. This keeps the check below from passing for a wrong reason.
    f.manager().checkStoredVersion(ws);
    QCOMPARE(status->text(), QStringLiteral("Sauvegardé"));
    // The other window saves an empty form while this one has no change waiting: its note is
    // replaced in the store, not merged.
    f.stores().contrats().saveContrat(QStringLiteral("local"), QStringLiteral("AB123"),
                                      Json::object(), 0);
    // The store does not announce the change by itself here; this check is what finds it and
    // changes the status.
    f.manager().checkStoredVersion(ws);
    QCOMPARE(status->text(), QStringLiteral("Sauvegardé — remplacé dans une autre fenêtre"));
    QVERIFY(status->toolTip().contains(
        QStringLiteral("Votre version est gardée dans « Versions précédentes… »")));
}

QTEST_MAIN(TestPanelEtat)
#include "tst_panel_etat.moc"
