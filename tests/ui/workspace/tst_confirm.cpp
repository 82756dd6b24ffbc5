/*
 * Checks the confirmation flow at three levels: the texts chosen for closing unsaved workspaces,
 * the store that holds one pending question, and the dialog that shows it. A question enters
 * through demander() with a callback, and the answer leaves through that callback, either from
 * repondre() or from a click on one of the dialog's controls. The store tests need no screen; the
 * dialog tests build a fresh fixture each time, so no question carries over from one to the next.
 */
#include "WorkspaceScreenFixture.h"
#include "ui/workspace/CloseTexts.h"

#include <QLabel>

using namespace ravelune;
using testing::WorkspaceScreenFixture;
using ui::ConfirmOptions;

class TestConfirm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this once before any test, so standard paths already point to the test
    // locations when the first fixture is built, and the user's own files stay out of reach.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanupMessage_data();
    void cleanupMessage();
    void bareMessageTakesTheDefaults();
    void aNewerQuestionAnswersTheOlderNo();
    void dialogAnswers_data();
    void dialogAnswers();
    void clickBesideTheDialogDoesNothing();
};

void TestConfirm::cleanupMessage_data() {
    QTest::addColumn<int>("unsaved");
    QTest::addColumn<int>("local");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("danger");
    // Only the opening words vary with the number of workspaces; the number of local cases picks
    // between this ending and the next, along with the button's label and the danger flag.
    const QString lost = QStringLiteral(
        " une saisie non sauvegardée, dont %1 affaire(s) nouvelle(s) locale(s) qui seront perdues "
        "définitivement. Les dossiers avec référence seront sauvegardés avant fermeture.");
    const QString kept =
        QStringLiteral(" une saisie non sauvegardée. Elle sera sauvegardée avant fermeture.");
    QTest::newRow("N=1, L=1") << 1 << 1 << QStringLiteral("1 espace contient") + lost.arg(1)
                              << QStringLiteral("Fermer quand même") << true;
    QTest::newRow("N=3, L=2") << 3 << 2 << QStringLiteral("3 espaces contiennent") + lost.arg(2)
                              << QStringLiteral("Fermer quand même") << true;
    QTest::newRow("N=1, L=0") << 1 << 0 << QStringLiteral("1 espace contient") + kept
                              << QStringLiteral("Sauvegarder et fermer") << false;
    QTest::newRow("N=2, L=0") << 2 << 0 << QStringLiteral("2 espaces contiennent") + kept
                              << QStringLiteral("Sauvegarder et fermer") << false;
}

void TestConfirm::cleanupMessage() {
    QFETCH(int, unsaved);
    QFETCH(int, local);
    QFETCH(QString, message);
    QFETCH(QString, confirm);
    QFETCH(bool, danger);
    const ConfirmOptions opts = ui::cleanupConfirmation(unsaved, local);
    QCOMPARE(opts.titre, QStringLiteral("Fermer aussi les espaces non sauvegardés ?"));
    QCOMPARE(opts.message, message);
    QCOMPARE(opts.confirmer, confirm);
    QCOMPARE(opts.annuler, QStringLiteral("Annuler"));
    QCOMPARE(opts.danger, danger);
}

void TestConfirm::bareMessageTakesTheDefaults() {
    ui::ConfirmStore store;
    // The overload taking a bare text must fill in the title and both labels itself; the callback
    // is empty because no answer is looked at here.
    store.demander(QStringLiteral("Restaurer la sauvegarde ?"), [](bool) {});
    QVERIFY(store.ouvert());
    QCOMPARE(store.opts().titre, QStringLiteral("Confirmation"));
    QCOMPARE(store.opts().message, QStringLiteral("Restaurer la sauvegarde ?"));
    QCOMPARE(store.opts().annuler, QStringLiteral("Annuler"));
    QCOMPARE(store.opts().confirmer, QStringLiteral("Confirmer"));
    QVERIFY(!store.opts().danger);
}

void TestConfirm::aNewerQuestionAnswersTheOlderNo() {
    ui::ConfirmStore store;
    QList<std::pair<int, bool>> answers;
    ConfirmOptions first;
    first.message = QStringLiteral("première");
    store.demander(first, [&answers](bool yes) { answers.append({1, yes}); });
    ConfirmOptions second;
    second.message = QStringLiteral("seconde");
    // This runs inside repondre(), which must close the store before calling back. A failed
    // QVERIFY here leaves only the lambda, so the answer would then be missing from the list as
    // well.
    store.demander(second, [&answers, &store](bool yes) {
        // The answer arrives once the dialog is closed.
        QVERIFY(!store.ouvert());
        answers.append({2, yes});
    });
    // The first callback has already run with `false`, during the second demander(): no caller is
    // left waiting for an answer.
    QCOMPARE(answers, (QList<std::pair<int, bool>>{{1, false}}));
    QVERIFY(store.ouvert());
    QCOMPARE(store.opts().message, QStringLiteral("seconde"));

    store.repondre(true);
    QCOMPARE(answers, (QList<std::pair<int, bool>>{{1, false}, {2, true}}));
    QVERIFY(!store.ouvert());
    // Nothing is pending any more: a late answer goes nowhere.
    store.repondre(false);
    // The callback must be used up by the first answer; a second call would run the caller's
    // action twice.
    QCOMPARE(answers.size(), 2);
}

void TestConfirm::dialogAnswers_data() {
    // The control is named by its object name, which the test uses to find the widget to click.
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("answer");
    QTest::newRow("cross") << QStringLiteral("confirmCross") << false;
    QTest::newRow("cancel") << QStringLiteral("confirmCancel") << false;
    QTest::newRow("confirm") << QStringLiteral("confirmAccept") << true;
}

void TestConfirm::dialogAnswers() {
    QFETCH(QString, control);
    QFETCH(bool, answer);
    WorkspaceScreenFixture screen;
    ConfirmOptions opts = ui::cleanupConfirmation(2, 1);
    // An optional tells "no answer yet" from "no". With a plain bool starting at false, the cross
    // and cancel rows would pass even if the callback never ran.
    std::optional<bool> received;
    screen.confirm.demander(opts, [&received](bool yes) { received = yes; });
    // The dialog opens within demander() itself: no event loop runs between the two lines.
    QVERIFY(screen.dialog->isVisible());
    QCOMPARE(screen.dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(), opts.titre);
    QCOMPARE(screen.dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
             opts.message);
    QAbstractButton* cross = screen.find<QAbstractButton>("confirmCross");
    QCOMPARE(cross->toolTip(), QStringLiteral("Annuler"));
    QPushButton* accept = screen.button("confirmAccept");
    QCOMPARE(accept->text(), QStringLiteral("Fermer quand même"));
    // The role property carries the danger flag to the button; one local case among the two
    // workspaces is enough to set it.
    QCOMPARE(accept->property("role").toString(), QStringLiteral("danger"));
    QCOMPARE(screen.button("confirmCancel")->text(), QStringLiteral("Annuler"));
    // The card keeps to 400 px inside a wide window.
    QCOMPARE(screen.dialog->card()->width(), 400);

    screen.pointerClick(screen.find<QWidget>(control.toLatin1().constData()));
    QCOMPARE(received, std::optional<bool>(answer));
    QVERIFY(screen.dialog->isHidden());
}

void TestConfirm::clickBesideTheDialogDoesNothing() {
    WorkspaceScreenFixture screen;
    std::optional<bool> received;
    ConfirmOptions opts;
    opts.message = QStringLiteral("Réinitialiser ?");
    screen.confirm.demander(opts, [&received](bool yes) { received = yes; });
    // The options leave the danger flag at its default, which gives the ordinary role.
    QCOMPARE(screen.button("confirmAccept")->property("role").toString(),
             QStringLiteral("primary"));
    screen.pointerClick(screen.dialog, QPoint(4, 4));
    // This tests that no answer arrived at all, not that the answer was `false`: a stray click
    // must not count as a refusal, and the question stays pending.
    QVERIFY(!received);
    QVERIFY(screen.dialog->isVisible());
    QVERIFY(screen.confirm.ouvert());
}

// The full main is needed because the fixture shows widgets, which require a QApplication.
QTEST_MAIN(TestConfirm)
#include "tst_confirm.moc"
