/*
 * Follows the keyboard focus through the shell as dialogs open and close, as cases are chosen,
 * opened and closed, and as a question is answered or cancelled. The helpers send keys to the
 * window's native handle, so Qt's own dispatch decides which shortcut or widget gets them. Each
 * test starts its own ShellFixture, puts the focus somewhere known, presses keys, then compares
 * the focus widget or the state of the shell. Several tests also type a stray letter or a Space
 * after the move, which shows where the keys really go.
 */
#include "ShellFixture.h"
#include "session/WorkspaceManager.h"
#include "store/ContratStore.h"
#include "store/LocalStores.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/Appearance.h"
#include "ui/common/ConfirmStore.h"
#include "ui/settings/RaveluneParametres.h"
#include "ui/settings/VelmarBloc.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"
#include "ui/workspace/WsActionRequests.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace ravelune;
using testing::ShellFixture;

namespace {

// Keys as the keyboard gives them: to the window, which hands them to its focus (and its
// shortcuts first), never to a widget the test picks.
void press(app::MainWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
}
void type(app::MainWindow& window, const char* text) {
    // One key event goes out per char, so the text has to be plain ASCII: an accented letter in
    // UTF-8 would be split into two key events.
    for (const char* c = text; *c; ++c)
        QTest::keyClick(window.windowHandle(), *c);
}

QWidget* focused() {
    return QApplication::focusWidget();
}

// The root counts as inside itself, and a null on either side gives false, so a check made while
// nothing has the focus fails instead of reading a null pointer.
bool inside(const QWidget* root, const QWidget* widget) {
    return root && widget && (root == widget || root->isAncestorOf(widget));
}

// Searches under the panel that the content area gives at the time of the call, so ask again after
// switching cases; a name not found there gives null.
QLineEdit* workspaceField(app::MainWindow& window, const char* name) {
    return window.content().panel()->findChild<QLineEdit*>(QLatin1String(name));
}

// A stored case open in the active tab, its plate typed and committed as a user types it.
QLineEdit* typePlate(ShellFixture& shell, app::MainWindow& window) {
    shell.memory.stores().contrats().saveContrat(
        QStringLiteral("local"), QStringLiteral("AB1"),
        Json{{"dateEffet", nullptr}, {"motoMode", false}, {store::workspaceKeys::commentaire, ""}},
        std::nullopt);
    window.manager().loadByRef(window.manager().activeWs(), QStringLiteral("AB1"));
    QLineEdit* plate = workspaceField(window, "immatriculation");
    // QVERIFY holds a bare return, which does not compile in a function that returns a pointer;
    // the lambda gives it a void function to return from.
    [plate] { QVERIFY(plate && plate->isVisible()); }();
    plate->setFocus(Qt::MouseFocusReason);
    type(window, "AB-123-CD");
    press(window, Qt::Key_Tab);
    return plate;
}

} // namespace

class TestShellFocus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void retablirKeepsTheKeysInTheDialog_data();
    void retablirKeepsTheKeysInTheDialog();
    void tabGoesRoundTheDialog();
    void shortcutsWaitBehindADialog();
    void closedWorkspaceGivesTheKeysToTheShownOne();
    void cancelledQuestionGivesTheFieldBack();
    void choosingAWorkspaceFocusesIt_data();
    void choosingAWorkspaceFocusesIt();
    void ctrlTFocusesTheNewReference();
};

void TestShellFocus::retablirKeepsTheKeysInTheDialog_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

// Stacks a question on the settings dialog and answers it by keyboard. The focus should go down
// one layer at a time: question, then dialog, then the button that opened the dialog, without a
// stop in the plate field of the case behind.
void TestShellFocus::retablirKeepsTheKeysInTheDialog() {
    QFETCH(bool, confirmed);
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(1, 0);
    QLineEdit* plate = typePlate(shell, window);
    QCOMPARE(plate->text(), QStringLiteral("AB-123-CD"));
    auto* settingsButton = shell.find<QAbstractButton>("settingsButton");
    settingsButton->setFocus(Qt::TabFocusReason);
    press(window, Qt::Key_Space);
    QVERIFY(window.ouvert());
    ui::RaveluneParametres& dialog = window.parametres();
    QVERIFY(inside(&dialog, focused()));

    QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("navDonnees")),
                      Qt::LeftButton);
    auto* resetSettings = dialog.findChild<QAbstractButton*>(QStringLiteral("retablirParametres"));
    // Its block "Valeurs livrées" unfolded first, as the user does.
    ui::VelmarBloc* bloc = nullptr;
    // Climbs from the button through its parents to the nearest enclosing VelmarBloc. A missing
    // button or a missing block both leave bloc null, which the next check reports.
    for (QWidget* up = resetSettings; up && !bloc; up = up->parentWidget())
        bloc = qobject_cast<ui::VelmarBloc*>(up);
    QVERIFY(bloc);
    QTest::mouseClick(bloc->header(), Qt::LeftButton);
    QVERIFY(resetSettings->isVisible());
    resetSettings->setFocus(Qt::TabFocusReason);
    press(window, Qt::Key_Space);
    QVERIFY(window.confirmStore().ouvert());
    auto* question = shell.find<QWidget>("confirmDialog");
    QVERIFY(inside(question, focused()));
    if (confirmed) {
        shell.find<QWidget>("confirmAccept")->setFocus(Qt::TabFocusReason);
        press(window, Qt::Key_Space);
    } else {
        press(window, Qt::Key_Escape);
    }
    QVERIFY(!window.confirmStore().ouvert());

    // Back on the button that asked (made again when the settings were rebuilt, where it is
    // shown), in the dialog.
    QVERIFY(inside(&dialog, focused()));
    // Searched by name again, because resetSettings may point to a button deleted when the
    // settings were rebuilt.
    auto* again = dialog.findChild<QAbstractButton*>(QStringLiteral("retablirParametres"));
    if (again->isVisible())
        QCOMPARE(focused(), again);
    type(window, "x");
    QCOMPARE(plate->text(), QStringLiteral("AB-123-CD"));
    QVERIFY(!plate->hasFocus());

    // Closed: the keys go back to where they were before it opened.
    press(window, Qt::Key_Escape);
    QVERIFY(!window.ouvert());
    QCOMPARE(focused(), settingsButton);
    QCOMPARE(plate->text(), QStringLiteral("AB-123-CD"));
}

void TestShellFocus::tabGoesRoundTheDialog() {
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(2, 0);
    workspaceField(window, "champDateEffet")->setFocus(Qt::MouseFocusReason);
    window.setOuvert(true);
    ui::RaveluneParametres& dialog = window.parametres();
    QList<QWidget*> walk;
    // A ring of n controls brings the first one back at index n of the walk, so forty steps prove
    // the return for up to 39 controls; a dialog that grows past that needs a longer loop.
    for (int i = 0; i < 40; ++i) {
        press(window, Qt::Key_Tab);
        QVERIFY2(inside(&dialog, focused()),
                 qPrintable(focused() ? focused()->objectName() : QStringLiteral("none")));
        walk << focused();
    }
    // It goes round: the first control comes back, both ways.
    QVERIFY(walk.count(walk.first()) > 1);
    for (int i = 0; i < 40; ++i) {
        // Shift+Tab arrives from Qt as Key_Backtab with Shift held, so both are given.
        press(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(inside(&dialog, focused()));
    }
}

// Each shortcut would leave a trace if it got past the dialog: a case more, another active case, a
// pending close request or a switched theme. The state is read before the dialog opens and
// compared after the last key.
void TestShellFocus::shortcutsWaitBehindADialog() {
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(2, 0);
    store::WorkspaceManager& manager = window.manager();
    const QString active = manager.activeWsId();
    const bool dark = window.appearance().isDark();
    window.setOuvert(true);
    press(window, Qt::Key_T, Qt::ControlModifier);
    // From the first of two cases Ctrl+Tab would go to the second and Ctrl+2 would stay there, so
    // the pair cannot undo itself.
    press(window, Qt::Key_Tab, Qt::ControlModifier);
    press(window, Qt::Key_2, Qt::ControlModifier);
    press(window, Qt::Key_W, Qt::ControlModifier);
    press(window, Qt::Key_Space);
    QCOMPARE(manager.count(), 2);
    QCOMPARE(manager.activeWsId(), active);
    QVERIFY(!window.actionRequests().action());
    QCOMPARE(window.appearance().isDark(), dark);
    QVERIFY(inside(&window.parametres(), focused()));
}

void TestShellFocus::closedWorkspaceGivesTheKeysToTheShownOne() {
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(2, 1);
    store::WorkspaceManager& manager = window.manager();
    store::WorkspaceRecord* ws = manager.activeWs();
    manager.loadByRef(ws, QStringLiteral("AB123"));
    workspaceField(window, "champDateEffet")->setFocus(Qt::MouseFocusReason);
    ws->data[store::workspaceKeys::commentaire] = "à rappeler";
    // The edit is left unsaved, which is what makes Ctrl+W raise a request instead of closing the
    // case at once.
    manager.markDirtyDebounced(ws);
    press(window, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(window.actionRequests().action());
    shell.find<QWidget>("wsActionCloseAnyway")->setFocus(Qt::TabFocusReason);
    press(window, Qt::Key_Space);
    QCOMPARE(manager.count(), 1);
    // The control it was opened from went with its case: the shown case takes the keys.
    QVERIFY(focused());
    QCOMPARE(focused()->objectName(), QStringLiteral("champReference"));
    QVERIFY(window.content().panel()->isAncestorOf(focused()));
}

// The digits typed while the question is up must not reach the date field; after Escape the same
// digits must arrive there, which shows that the focus returned and the field still takes input.
void TestShellFocus::cancelledQuestionGivesTheFieldBack() {
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(2, 1);
    store::WorkspaceManager& manager = window.manager();
    store::WorkspaceRecord* ws = manager.activeWs();
    manager.loadByRef(ws, QStringLiteral("AB123"));
    QLineEdit* date = workspaceField(window, "champDateEffet");
    date->setFocus(Qt::MouseFocusReason);
    ws->data[store::workspaceKeys::commentaire] = "à rappeler";
    manager.markDirtyDebounced(ws);
    press(window, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(window.actionRequests().action());
    QVERIFY(inside(shell.find<QWidget>("wsActionModal"), focused()));
    type(window, "01");
    QCOMPARE(date->text(), QString());
    press(window, Qt::Key_Escape);
    QVERIFY(!window.actionRequests().action());
    QCOMPARE(focused(), date);
    type(window, "01");
    QCOMPARE(date->text(), QStringLiteral("01"));
}

// The column "to" is a position counted from 0 among three cases, with case 0 active at the start.
// Ctrl+9 means the last one, here 2, and going back from 0 wraps to 2 as well. A key of 0 stands
// for the mouse click.
void TestShellFocus::choosingAWorkspaceFocusesIt_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("to");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+2") << int(Qt::Key_2) << ctrl << 1;
    QTest::newRow("Ctrl+9") << int(Qt::Key_9) << ctrl << 2;
    QTest::newRow("Ctrl+1, already shown") << int(Qt::Key_1) << ctrl << 0;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << 1;
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << (ctrl | Qt::ShiftModifier) << 2;
    QTest::newRow("a click on a tab") << 0 << Qt::KeyboardModifiers() << 1;
}

void TestShellFocus::choosingAWorkspaceFocusesIt() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, to);
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(3, 0);
    store::WorkspaceManager& manager = window.manager();
    // From the light/dark switch, where a Space would change the theme.
    shell.find<QWidget>("themeToggle")->setFocus(Qt::TabFocusReason);
    const QString target = manager.workspaces()[static_cast<std::size_t>(to)]->id;
    if (key != 0)
        press(window, static_cast<Qt::Key>(key), modifiers);
    else
        QTest::mouseClick(shell.find<ui::WorkspaceTabs>("workspaceTabs")->tab(target),
                          Qt::LeftButton);
    QCOMPARE(manager.activeWsId(), target);
    QVERIFY(focused());
    QCOMPARE(focused()->objectName(), QStringLiteral("champReference"));
    QVERIFY(window.content().panel()->isAncestorOf(focused()));
    const bool dark = window.appearance().isDark();
    // If the focus had stayed on the switch, this Space would flip the theme.
    press(window, Qt::Key_Space);
    QCOMPARE(window.appearance().isDark(), dark);
}

// The focus must leave the old case's date field for the reference field of the case just added,
// ready for typing with no click in between.
void TestShellFocus::ctrlTFocusesTheNewReference() {
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(2, 0);
    store::WorkspaceManager& manager = window.manager();
    workspaceField(window, "champDateEffet")->setFocus(Qt::MouseFocusReason);
    press(window, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(manager.count(), 3);
    auto* reference = qobject_cast<QLineEdit*>(focused());
    QVERIFY(reference);
    QCOMPARE(reference->objectName(), QStringLiteral("champReference"));
    QVERIFY(window.content().panel()->isAncestorOf(reference));
    // The new case begins with what is typed.
    type(window, "AB");
    QCOMPARE(reference->text(), QStringLiteral("AB"));
}

QTEST_MAIN(TestShellFocus)
#include "tst_shell_focus.moc"
