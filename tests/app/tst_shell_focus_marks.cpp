/*
 * Opens the actions menu from the keyboard and walks four of its items with Tab, in the light and
 * the dark theme. At each item the focus ring must point to the widget that has the focus. With
 * the ring hidden, the right end of the item must be one flat colour, which shows that the style
 * adds no mark of its own there.
 */
#include "ShellFixture.h"
#include "session/WorkspaceEditor.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/FocusRing.h"
#include "ui/workspace/ActionsMenu.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

using namespace ravelune;
using testing::ShellFixture;

namespace {

// Saved under $RAVELUNE_GRAB_DIR when it is set, to be looked at.
void grab(QWidget& window, const QRect& area, const QString& name) {
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(window.grab(area).save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

} // namespace

// A control reached from the keyboard carries one focus mark: the program's ring.
class TestShellFocusMarks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void actionsMenuItemsShowTheRingOnly_data();
    void actionsMenuItemsShowTheRingOnly();
};

void TestShellFocusMarks::actionsMenuItemsShowTheRingOnly_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestShellFocusMarks::actionsMenuItemsShowTheRingOnly() {
    QFETCH(bool, dark);
    ShellFixture shell;
    if (dark)
        shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    manager.loadByRef(manager.activeWs(), QStringLiteral("810MIA4521"));
    store::WorkspaceEditor(manager).commitDateEffet(*manager.activeWs(),
                                                    QStringLiteral("01/03/2025"));
    window.activateWindow();
    // Qt reports a focus widget only for an active window, and the walk below reads its items from
    // there.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto* actions = shell.find<QPushButton>("boutonActions");
    actions->setFocus(Qt::TabFocusReason);
    QTest::keyClick(actions, Qt::Key_Space);
    ui::ActionsMenu* menu = window.findChild<ui::ActionsMenu*>();
    QVERIFY(menu && menu->isOpen());
    // Grabs are made from the window, so the card is mapped to window coordinates; the 8 px added
    // around it later make room for a ring drawn outside an item.
    const QRect card(menu->card()->mapTo(&window, QPoint()), menu->card()->size());
    ui::FocusRing& ring = window.focusRing();
    for (int step = 0; step < 4; ++step) {
        auto* item = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QVERIFY(item && menu->card()->isAncestorOf(item));
        QCOMPARE(ring.target(), item);
        grab(window, card.adjusted(-8, -8, 8, 8),
             QStringLiteral("menu-focus-%1-%2")
                 .arg(step)
                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // Without its ring, the item with the focus shows only its background beside its
        // text: the style draws no focus box of its own around its contents.
        testing::named<QWidget>(window, "focusRing")->hide();
        const QImage shown =
            window.grab(QRect(item->mapTo(&window, QPoint()), item->size())).toImage();
        // Back before the next step, whose picture is to include it.
        testing::named<QWidget>(window, "focusRing")->show();
        const int middle = shown.height() / 2;
        const QColor background = shown.pixelColor(shown.width() - 2, middle);
        // The last 14 columns of the middle line are compared with the colour 2 px from the right
        // edge: in an item 200 px wide, columns 186 to 199 against column 198. The upright side of
        // a focus box would break the run.
        for (int x = shown.width() - 14; x < shown.width(); ++x)
            QVERIFY2(
                shown.pixelColor(x, middle) == background,
                qPrintable(item->objectName() + QStringLiteral(" at x ") + QString::number(x)));
        QTest::keyClick(item, Qt::Key_Tab);
    }
}

QTEST_MAIN(TestShellFocusMarks)
#include "tst_shell_focus_marks.moc"
