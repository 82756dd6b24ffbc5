// One case, one tab, in the window and with real keys: a reference typed in a second tab shows
// the tab that holds it, and one typed over a new case's work asks what to do with the work.
#include "ShellFixture.h"
#include "app/ContentArea.h"
#include "rules/CorrectionsCles.h"
#include "session/WorkspaceManager.h"
#include "store/ContratStore.h"
#include "store/DateEffetIso.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/FocusRing.h"
#include "ui/workspace/ReferenceChoiceDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ravelune;
using namespace ravelune::testing;

class TestShellReference : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondTabShowsTheOpenWorkspace();
    void typedWorkAsksFirst_data();
    void typedWorkAsksFirst();
    void questionKeepsTheKeys_data();
    void questionKeepsTheKeys();
};

namespace {

const QString kRef = QStringLiteral("810MIA4521");

Json storedForm() {
    return Json{{"dateEffet", "2025-12-31T23:00:00.000Z"},
                {"motoMode", false},
                {store::workspaceKeys::corrections,
                 {{rules::correctionKeys::crmDeclare, "0.76"},
                  {rules::correctionKeys::resiliation, "non"}}}};
}

void storeContrat(ShellFixture& shell) {
    shell.memory.stores().contrats().saveContrat(QStringLiteral("local"), kRef, storedForm(),
                                                 std::nullopt);
}

app::MainWindow& startShown(ShellFixture& shell) {
    app::MainWindow& window = shell.start();
    window.activateWindow();
    [&window] { QVERIFY(QTest::qWaitForWindowActive(&window)); }();
    return window;
}

QLineEdit* panelField(app::MainWindow& window, const char* name) {
    QWidget* panel = window.content().panel();
    return panel ? panel->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
}

// Ctrl+L, the text, Enter: as the broker types a reference.
void typeReference(app::MainWindow& window, const QString& text) {
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
    QWidget* field = QApplication::focusWidget();
    QVERIFY(field);
    QCOMPARE(field->objectName(), QStringLiteral("champReference"));
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

ui::ReferenceChoiceDialog* question(app::MainWindow& window) {
    auto* dialog = window.findChild<ui::ReferenceChoiceDialog*>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

int tabsOn(store::WorkspaceManager& manager, const QString& ref) {
    int count = 0;
    for (const store::WorkspaceRecord* ws : manager.workspaces())
        count += ws->ref == ref ? 1 : 0;
    return count;
}

} // namespace

// The case open, Ctrl+T, its reference typed in lower case in the new tab: the first tab comes
// back, the new one keeps what was typed, and an edit made in the case is never undone.
void TestShellReference::secondTabShowsTheOpenWorkspace() {
    ShellFixture shell;
    storeContrat(shell);
    app::MainWindow& window = startShown(shell);
    store::WorkspaceManager& manager = window.manager();
    typeReference(window, kRef);
    const QString first = manager.activeWsId();
    QCOMPARE(manager.activeWs()->ref, kRef);

    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    const QString second = manager.activeWsId();
    QVERIFY(second != first);
    typeReference(window, QStringLiteral("810mia4521"));

    QCOMPARE(manager.activeWsId(), first);
    QCOMPARE(manager.count(), 2);
    QCOMPARE(tabsOn(manager, kRef), 1);
    QVERIFY(manager.getWs(second)->ref.isEmpty());
    QVERIFY(!question(window));
    // The new tab shows the text as typed, not committed.
    manager.activate(second);
    QLineEdit* field = panelField(window, "champReference");
    QCOMPARE(field->text(), kRef);
    QVERIFY(!field->property("filled").toBool());

    // "CRM déclaré" changed in the case: stored, and no other window reported.
    manager.activate(first);
    store::WorkspaceRecord* ws = manager.getWs(first);
    ws->data[store::workspaceKeys::corrections][rules::correctionKeys::crmDeclare] = "0.80";
    manager.markDirty(ws, store::WorkspaceSection::Corrections);
    const auto record = shell.memory.stores().contrats().getContrat(QStringLiteral("local"), kRef);
    QVERIFY(record);
    QCOMPARE((*record)["data"][store::workspaceKeys::corrections][rules::correctionKeys::crmDeclare]
                 .get<std::string>(),
             std::string("0.80"));
    QCOMPARE(ws->notice, store::WorkspaceNotice::None);
}

void TestShellReference::typedWorkAsksFirst_data() {
    QTest::addColumn<QString>("answer"); // the keys that answer
    QTest::newRow("Enter: open the stored case") << "open";
    QTest::newRow("Tab, Enter: carry the work in") << "carry";
    QTest::newRow("Escape: back to the field") << "cancel";
}

// An effect date typed in a new case, then the reference of a stored case: the question comes,
// and whatever the answer, the date and the record both still exist.
void TestShellReference::typedWorkAsksFirst() {
    QFETCH(QString, answer);
    ShellFixture shell;
    storeContrat(shell);
    app::MainWindow& window = startShown(shell);
    store::WorkspaceManager& manager = window.manager();
    const QString typed = manager.activeWsId();
    QLineEdit* date = panelField(window, "champDateEffet");
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, QStringLiteral("01/09/2026"));
    QTest::keyClick(date, Qt::Key_Return);
    QCOMPARE(manager.activeWs()->saveState, store::SaveState::Local);

    typeReference(window, QStringLiteral("810mia4521"));
    ui::ReferenceChoiceDialog* dialog = question(window);
    QVERIFY(dialog);
    QCOMPARE(QApplication::focusWidget(), testing::named<QPushButton>(*dialog, "referenceOpen"));
    QVERIFY(manager.getWs(typed)->ref.isEmpty());

    if (answer == QLatin1String("open")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (answer == QLatin1String("carry")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(),
                 testing::named<QPushButton>(*dialog, "referenceCarry"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QVERIFY(!question(window));
    // The keys go on in the case shown: never to a control that is gone.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QVERIFY(focused->isVisible());
    QVERIFY(window.content().panel()->isAncestorOf(focused) || window.content().panel() == focused);

    store::ContratStore& contrats = shell.memory.stores().contrats();
    const auto record = contrats.getContrat(QStringLiteral("local"), kRef);
    QVERIFY(record);
    const store::WorkspaceRecord* ws = manager.getWs(typed);
    QVERIFY(ws);
    QCOMPARE(tabsOn(manager, kRef), answer == QLatin1String("cancel") ? 0 : 1);
    if (answer == QLatin1String("carry")) {
        QCOMPARE(manager.count(), 1);
        QCOMPARE(ws->ref, kRef);
        QCOMPARE((*record)["version"].get<int>(), 1);
        QCOMPARE(dumpCompact((*record)["data"]["dateEffet"]),
                 dumpCompact(store::dateEffetToJson(rules::DateCivile{2026, 9, 1})));
        const std::vector<Json> kept = contrats.previousContrats(QStringLiteral("local"), kRef);
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(dumpCompact(kept[0]["data"]), dumpCompact(storedForm()));
        return;
    }
    // The work stays in its tab, the record as it was.
    QCOMPARE((*record)["version"].get<int>(), 0);
    QVERIFY(ws->ref.isEmpty());
    QCOMPARE(ws->dateEffet, (rules::DateOpt{{2026, 9, 1}}));
    if (answer == QLatin1String("open")) {
        QCOMPARE(manager.count(), 2);
        QVERIFY(manager.activeWsId() != typed);
        QCOMPARE(manager.activeWs()->ref, kRef);
    } else {
        QCOMPARE(manager.activeWsId(), typed);
        QLineEdit* field = panelField(window, "champReference");
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->text(), kRef);
    }
}

// While the question is shown, Tab goes round its buttons only, and the text is the program's.
void TestShellReference::questionKeepsTheKeys_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestShellReference::questionKeepsTheKeys() {
    QFETCH(bool, dark);
    ShellFixture shell;
    storeContrat(shell);
    if (dark)
        shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow& window = startShown(shell);
    QLineEdit* date = panelField(window, "champDateEffet");
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, QStringLiteral("01/09/2026"));
    QTest::keyClick(date, Qt::Key_Return);
    typeReference(window, kRef);
    ui::ReferenceChoiceDialog* dialog = question(window);
    QVERIFY(dialog);
    const QList<QWidget*> round{testing::named<QPushButton>(*dialog, "referenceOpen"),
                                testing::named<QPushButton>(*dialog, "referenceCarry"),
                                testing::named<QPushButton>(*dialog, "referenceCancel")};
    // Saved under $RAVELUNE_GRAB_DIR when it is set, to be looked at: as it opens, then with
    // the focus on the second choice.
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
    if (!dir.isEmpty())
        window.grab().save(dir + QStringLiteral("/reference-question-") + look +
                           QStringLiteral(".png"));
    for (int step = 1; step <= 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), round[step % 3]);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), round[0]);
    // The ring stays visible on the main choice, which is filled with the ring's own colour.
    QCOMPARE(window.focusRing().target(), round[0]);
    const QImage frame = window.grab().toImage();
    const QColor card = window.appearance().color(ui::Token::Card);
    QCOMPARE(frame.pixelColor(
                 round[0]->mapTo(&window, QPoint(ui::FocusRing::kWidth, round[0]->height() / 2))),
             card);
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
             QStringLiteral("Affaire déjà enregistrée"));
    QCOMPARE(testing::named<QPushButton>(*dialog, "referenceOpen")->text(),
             QStringLiteral("Ouvrir l'affaire enregistrée"));
    QCOMPARE(testing::named<QPushButton>(*dialog, "referenceCarry")->text(),
             QStringLiteral("Y reporter la saisie"));
    QCOMPARE(testing::named<QPushButton>(*dialog, "referenceCancel")->text(),
             QStringLiteral("Annuler"));
    QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text().contains(kRef));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (!dir.isEmpty())
        window.grab().save(dir + QStringLiteral("/reference-question-") + look +
                           QStringLiteral("-tab.png"));
}

QTEST_MAIN(TestShellReference)
#include "tst_shell_reference.moc"
