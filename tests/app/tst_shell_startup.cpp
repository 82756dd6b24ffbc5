/*
 * Takes the shell's window through its start-up and checks what the window, the workspace manager
 * and the stored list hold afterwards. A test first puts into the fixture's store what the
 * start-up has to find, then calls build() for a window that has not started, or start() to run
 * the steps. After a build(), start() goes on with that same window, so hooks such as the update
 * check can be set between the two. The last tests close the window and switch between workspaces
 * to check what is written and which panels are kept.
 */
#include "ShellFixture.h"
#include "app/ContentArea.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace ravelune;
using testing::ShellFixture;

// Each test makes its own ShellFixture, so no stored value or window passes from one to the next
// and the tests can be reordered.
class TestShellStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartOnAnEmptyStore();
    void windowOfTheProgram();
    void darkFromTheFirstFrame();
    void unusableListOpensOneNewWorkspace_data();
    void unusableListOpensOneNewWorkspace();
    void storedWorkspacesComeBack();
    void updateCheckStartsLastAndOnce();
    void hidingWritesTheOpenWorkspaces();
    void noWriteOnTheHideAfterARestore();
    void panelIsBuiltOncePerOpenWorkspace();
    void switchKeepsFocusAndSizeWithTheShownPanel();
};

void TestShellStartup::firstStartOnAnEmptyStore() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    QVERIFY(window.isStarted());
    store::WorkspaceManager& manager = window.manager();
    QCOMPARE(manager.count(), 1);
    const store::WorkspaceRecord* only = manager.activeWs();
    QVERIFY(only);
    QCOMPARE(only->label, QStringLiteral("Nouveau"));
    QCOMPARE(only->saveState, store::SaveState::Empty);
    QVERIFY(!window.appearance().isDark());
    QCOMPARE(window.appearance().displayedAccent(), QStringLiteral("#1d4e89"));
    // The rule configuration is loaded, with its defaults.
    QVERIFY(shell.memory.stores().config().isLoaded());
    // The extra parentheses are needed: QCOMPARE is a macro, and the comma inside the braces would
    // otherwise split its arguments.
    QCOMPARE(shell.memory.stores().config().cfgRiMois(), (store::RiMois{36, 24}));
    QCOMPARE(shell.memory.stores().config().cfgFrise(), (store::FriseConfig{24, 15}));
    // The new case is in the stored list already, with its activation time.
    const std::optional<QString> list = shell.memory.stored(store::keys::workspaces);
    // The optional is empty when the key is not in the store, so it is checked before it is
    // dereferenced.
    QVERIFY(list);
    QVERIFY(list->contains(only->id));
    // One tab, active, and the content area holds its panel.
    auto* tabs = shell.find<ui::WorkspaceTabs>("workspaceTabs");
    QCOMPARE(tabs->findChildren<ui::WorkspaceTab*>().size(), 1);
    QVERIFY(tabs->tab(only->id)->isActive());
    QCOMPARE(window.content().panelWsId(), only->id);
}

void TestShellStartup::windowOfTheProgram() {
    ShellFixture shell;
    // The product's name before any case is open, then the active case's too.
    QCOMPARE(shell.build().windowTitle(), QStringLiteral("Ravelune"));
    app::MainWindow& window = shell.start();
    QCOMPARE(window.objectName(), QStringLiteral("main"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Nouveau — Ravelune"));
    QCOMPARE(window.size(), QSize(1500, 940));
    QCOMPARE(window.minimumSize(), QSize(1050, 700));
    QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // This dark tone is expected although nothing asks for the dark look here and an empty store
    // starts in the light one.
    QCOMPARE(window.palette().color(QPalette::Window), QColor(17, 22, 30));
    // Smaller than the minimum is refused.
    window.resize(800, 500);
    // Both sides fall short, so both are raised: 800 becomes 1050 and 500 becomes 700.
    QCOMPARE(window.size(), QSize(1050, 700));
    QVERIFY(!window.acceptDrops());
}

void TestShellStartup::darkFromTheFirstFrame() {
    ShellFixture shell;
    // The theme has to be stored before build(), since the window is expected to be dark as soon
    // as it is built, with no step of the start-up done.
    shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow& window = shell.build();
    // Before any step of the start-up: the first frame is already dark.
    QVERIFY(!window.isStarted());
    QVERIFY(window.appearance().isDark());
    const QImage frame = window.grab().toImage();
    // The sample points are fixed window coordinates, so they depend on the first size of the
    // window and on the height of its header.
    QCOMPARE(frame.pixelColor(700, 20), QColor(0x1e, 0x25, 0x30));  // header on the card colour
    QCOMPARE(frame.pixelColor(700, 600), QColor(0x13, 0x17, 0x1f)); // background
    shell.start();
    QVERIFY(window.appearance().isDark());
    QCOMPARE(window.appearance().displayedAccent(), QStringLiteral("#4a71a1"));
}

void TestShellStartup::unusableListOpensOneNewWorkspace_data() {
    QTest::addColumn<QString>("stored");
    // Each row is unusable at another stage. This one is valid JSON, but its list is empty and its
    // activeId names a case that is not there; the next does not parse; the last parses to an
    // array where an object is expected.
    QTest::newRow("no case in it")
        << QStringLiteral(R"({"counter":4,"activeId":"ws_4","workspaces":[]})");
    QTest::newRow("not JSON") << QStringLiteral("{workspaces:");
    QTest::newRow("not an object") << QStringLiteral("[1,2]");
}

void TestShellStartup::unusableListOpensOneNewWorkspace() {
    QFETCH(QString, stored);
    ShellFixture shell;
    shell.memory.put(store::keys::workspaces, stored);
    shell.start();
    // None of the rows may leave the window without a case: the manager has to hold exactly one,
    // active and labelled as on a first start.
    QCOMPARE(shell.window->manager().count(), 1);
    QCOMPARE(shell.window->manager().activeWs()->label, QStringLiteral("Nouveau"));
}

void TestShellStartup::storedWorkspacesComeBack() {
    ShellFixture shell;
    // Activation times are counted back from the fixture's clock, not the system's: ws_3 was
    // active one minute ago, ws_7 one second ago.
    const qint64 now = shell.memory.clock().nowMs();
    shell.storeOpenWorkspaces(Json{
        {"counter", 7},
        {"activeId", "ws_7"},
        {"workspaces", Json::array({testing::openWorkspaceEntry("ws_3", "AB-123-CD", now - 60000),
                                    testing::openWorkspaceEntry("ws_7", "", now - 1000)})}});
    shell.start();
    store::WorkspaceManager& manager = shell.window->manager();
    QCOMPARE(manager.count(), 2);
    // ws_7 stands second in the list, so being active cannot come from its position there.
    QCOMPARE(manager.activeWsId(), QStringLiteral("ws_7"));
    auto* tabs = shell.find<ui::WorkspaceTabs>("workspaceTabs");
    QCOMPARE(tabs->tab(QStringLiteral("ws_3"))->text(), QStringLiteral("AB-123-CD"));
    QVERIFY(tabs->tab(QStringLiteral("ws_7"))->isActive());
    // Restored tabs do not play the entrance of a new one.
    QVERIFY(!tabs->isNew(QStringLiteral("ws_3")));
}

void TestShellStartup::updateCheckStartsLastAndOnce() {
    ShellFixture shell;
    app::MainWindow& window = shell.build();
    int calls = 0;
    // Set between build() and start(), so that the start-up finds it. A failed check inside the
    // lambda returns from the lambda only, though the test is still marked as failed. The counter
    // is raised first, so the call is counted in that case too.
    window.setUpdateCheck([&] {
        ++calls;
        // Every earlier step is done when the check starts.
        QVERIFY(window.appearance().displayedAccent().has_value());
        QVERIFY(shell.memory.stores().config().isLoaded());
        QCOMPARE(window.manager().count(), 1);
    });
    shell.start();
    QCOMPARE(calls, 1);
    // A second show must not run the start-up again, so the count has to stay at 1.
    window.hide();
    window.show();
    QCOMPARE(calls, 1);
}

void TestShellStartup::hidingWritesTheOpenWorkspaces() {
    ShellFixture shell;
    app::MainWindow& window = shell.build();
    // Hidden before the start-up: nothing to write yet.
    window.hide();
    // The optional has to be empty: hiding a window that has not started must not leave a list in
    // the store.
    QVERIFY(!shell.memory.stored(store::keys::workspaces));
    shell.start();
    // The start-up has already written a list. Removing it means that the one found after close()
    // can only come from the closing.
    shell.memory.kv().remove(store::keys::workspaces);
    window.close();
    const std::optional<QString> list = shell.memory.stored(store::keys::workspaces);
    QVERIFY(list);
    QVERIFY(list->contains(window.manager().activeWsId()));
}

void TestShellStartup::noWriteOnTheHideAfterARestore() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    // Its workspaces array is empty while the window has a case open, so a write on hiding would
    // change the text and fail the comparison below.
    const QString restored = QStringLiteral(R"({"counter":1,"activeId":"ws_1","workspaces":[]})");
    shell.memory.put(store::keys::workspaces, restored);
    // Has to come before close(), because the hide that close() causes is the one to be skipped.
    window.skipPersistOnNextHide();
    window.close();
    QCOMPARE(shell.memory.stored(store::keys::workspaces), restored);
}

void TestShellStartup::panelIsBuiltOncePerOpenWorkspace() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    QStringList built;
    // The factory notes the id of each workspace it is called for, so `built` is the record of
    // what was made and in which order. The label is given the parent passed in, which owns it
    // from then on.
    window.setPanelFactory([&built](store::WorkspaceRecord& ws, QWidget* parent) {
        built << ws.id;
        auto* panel = new QLabel(ws.label, parent);
        return panel;
    });
    const QString first = window.manager().activeWsId();
    // Setting the factory after the start has already rebuilt the active case's panel through it,
    // so the first id is there before any switch.
    QCOMPARE(built, QStringList{first});
    QWidget* firstPanel = window.content().panel();
    // wsAdd() also activates the new case, which is why the content area shows another panel right
    // after it.
    const QString second = window.manager().wsAdd()->id;
    QWidget* secondPanel = window.content().panel();
    QVERIFY(secondPanel != firstPanel);
    // Back to the first case: its own panel is shown again, nothing is built.
    window.manager().activate(first);
    QCOMPARE(built, (QStringList{first, second}));
    QCOMPARE(window.content().panelWsId(), first);
    QCOMPARE(window.content().panel(), firstPanel);
    QVERIFY(firstPanel->isVisible());
    QVERIFY(!secondPanel->isVisible());
    // Closing a case drops its panel; the active case's panel stays as it is.
    QPointer<QWidget> dropped = secondPanel;
    window.manager().doClose(second);
    // A QPointer turns null only when its object is really destroyed. The deletion waits in the
    // event queue, and no event loop runs here to carry it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dropped.isNull());
    QCOMPARE(window.content().panel(), firstPanel);
    QCOMPARE(built.size(), 2);
}

void TestShellStartup::switchKeepsFocusAndSizeWithTheShownPanel() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    window.show();
    // Focus can only be relied on once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    store::WorkspaceManager& manager = window.manager();
    const QString first = manager.activeWsId();
    auto* firstDate =
        window.content().panel()->findChild<QWidget*>(QStringLiteral("champDateEffet"));
    QVERIFY(firstDate);
    firstDate->setFocus();
    QCOMPARE(QApplication::focusWidget(), firstDate);

    // Focus in the panel that goes away lands in the shown one, never on a hidden control.
    const QString second = manager.wsAdd()->id;
    QWidget* secondPanel = window.content().panel();
    QVERIFY(QApplication::focusWidget());
    QVERIFY(QApplication::focusWidget()->isVisible());
    // The focus may land on a control inside the new panel or on the panel itself; both are
    // accepted.
    QVERIFY(secondPanel->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == secondPanel);

    // A panel hidden while the window changed size fills the area when shown again.
    window.resize(window.size() + QSize(120, 60));
    // Lets the resize be handled while the first panel is still hidden, so that it really misses
    // the change of size.
    QCoreApplication::processEvents();
    manager.activate(first);
    QWidget* firstPanel = window.content().panel();
    // A panel's geometry is in the coordinates of its parent, so being equal to the content area's
    // own rect means that it fills the area from corner to corner.
    QCOMPARE(firstPanel->geometry(), window.content().rect());
    // Its own last focused control comes back with it.
    QCOMPARE(QApplication::focusWidget(), firstDate);
    manager.activate(second);
    // The reverse case: this panel was on screen during the resize, then hidden, and has to fill
    // the area again when it returns.
    QCOMPARE(secondPanel->geometry(), window.content().rect());
}

QTEST_MAIN(TestShellStartup)
#include "tst_shell_startup.moc"
