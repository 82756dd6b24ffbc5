/*
 * Sends mouse clicks and keys to the quick tools of a started window and checks where the keys end
 * up: in the calculator, in a workspace field, in a question on screen or along the tab chain.
 * Every test begins with startActive, because keyboard focus needs an active window. Most keys are
 * sent to whichever widget has the focus at that moment, so a step that moves the focus decides
 * where the next key goes. The last test opens each panel in both looks and compares a pixel of
 * its card with the card colour.
 */
#include "ShellFixture.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CommitField.h"
#include "ui/appearance/FocusRing.h"
#include "ui/common/ConfirmStore.h"
#include "ui/tools/ToolButton.h"
#include "ui/tools/ToolPanelCalc.h"
#include "ui/tools/ToolPanelHamon.h"
#include "ui/tools/ToolsBar.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace ravelune;
using testing::ShellFixture;
using Tool = ui::ToolsBar::Tool;

namespace {

// Starts the shell and waits until its window is active, without which QApplication::focusWidget()
// could be null.
app::MainWindow& startActive(ShellFixture& shell) {
    app::MainWindow& window = shell.start();
    window.activateWindow();
    // QVERIFY leaves by a plain `return;`, which does not compile in a function that returns a
    // reference, so it sits in a lambda. If the wait fails the test is marked as failed, but the
    // window is still returned.
    [&window] { QVERIFY(QTest::qWaitForWindowActive(&window)); }();
    return window;
}

// The window as it shows; the part around the tools written to RAVELUNE_GRAB_DIR when set.
QImage frameOf(QWidget& window, const QString& name, const QRect& around) {
    for (int level = 0; level < 8; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    const QImage frame = window.grab().toImage();
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    // Only the saved picture is cut to `around`. The caller gets the whole frame, so its pixel
    // positions stay window coordinates.
    if (!dir.isEmpty())
        frame.copy(around).save(QDir(dir).filePath(name + QStringLiteral(".png")));
    return frame;
}

} // namespace

// The quick tools in the program's window.
class TestShellTools : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toolsBeforeTheTabs();
    void workspaceFieldKeysNeverReachTheCalculator();
    void reachedByTheKeyboard();
    void firstOpeningJoinsTheTabChain_data();
    void firstOpeningJoinsTheTabChain();
    void questionOnScreenKeepsItsKeys();
    void panelsDrawnFromTheTokens_data();
    void panelsDrawnFromTheTokens();
};

void TestShellTools::toolsBeforeTheTabs() {
    ShellFixture shell;
    app::MainWindow& window = startActive(shell);
    ui::ToolsBar& tools = testing::toolsOf(window);
    auto* rule = tools.findChild<QWidget*>(QStringLiteral("toolsRule"));
    QVERIFY(rule);
    const ui::WorkspaceTab* tab = shell.find<ui::WorkspaceTab>("workspaceTab");
    // The rule, the button and the tab are mapped to the window first, since positions relative to
    // different parents cannot be compared.
    const int ruleX = rule->mapTo(&window, QPoint()).x();
    QVERIFY(tools.button(Tool::Hamon)->mapTo(&window, QPoint()).x() < ruleX);
    QVERIFY(ruleX < tab->mapTo(&window, QPoint()).x());
}

void TestShellTools::workspaceFieldKeysNeverReachTheCalculator() {
    ShellFixture shell;
    app::MainWindow& window = startActive(shell);
    QTest::mouseClick(testing::toolsOf(window).button(Tool::Calc), Qt::LeftButton);
    ui::ToolPanelCalc& calc = *testing::toolsOf(window).calcPanel();
    QVERIFY(calc.isActive());
    auto* reference = shell.find<QLineEdit>("champReference");
    // The shortcut's way in: the click would close the calculator.
    reference->setFocus(Qt::ShortcutFocusReason);
    QTest::keyClicks(reference, QStringLiteral("12"));
    QCOMPARE(reference->text(), QStringLiteral("12"));
    // Still 0, so neither of the two digits typed into the field reached the calculator, although
    // it is open.
    QCOMPARE(calc.displayText(), QStringLiteral("0"));
    QCOMPARE(testing::toolsOf(window).openTool(), Tool::Calc);
    // Elsewhere the calculator has them; a click in the case closes it.
    testing::toolsOf(window).button(Tool::Calc)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7*6="));
    // The typed keys 7, *, 6 and = are worked out as 7 × 6 = 42, so `*` is taken as the
    // multiplication key.
    QCOMPARE(calc.displayText(), QStringLiteral("42"));
    QTest::mouseClick(reference, Qt::LeftButton);
    QCOMPARE(testing::toolsOf(window).openTool(), Tool::None);
}

void TestShellTools::reachedByTheKeyboard() {
    ShellFixture shell;
    app::MainWindow& window = startActive(shell);
    ui::ToolsBar& tools = testing::toolsOf(window);
    shell.find<QWidget>("settingsButton")->setFocus(Qt::TabFocusReason);
    // Two steps, as one other stop lies between the settings button and the calculator's button. A
    // control added there changes this count.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tools.button(Tool::Calc));
    // The ring is checked apart from the focus, since it keeps its own target and has to follow a
    // move made by the keyboard.
    QCOMPARE(window.focusRing().target(), tools.button(Tool::Calc));
    // Space opens the tool; Tab goes on into its panel, ringed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(tools.openTool(), Tool::Calc);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(),
             testing::named<ui::CalcHistoryButton>(*tools.calcPanel(), "calcHistorique"));
    QCOMPARE(window.focusRing().target(),
             testing::named<ui::CalcHistoryButton>(*tools.calcPanel(), "calcHistorique"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(tools.calcPanel()->isHistoryShown());
    // Escape: the keypad again, then the panel closes and its button has the focus back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The first Escape only leaves the history; the panel must still be open for the second one to
    // close it.
    QVERIFY(!tools.calcPanel()->isHistoryShown());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(tools.openTool(), Tool::None);
    QCOMPARE(QApplication::focusWidget(), tools.button(Tool::Calc));
    // Past the closed panel straight to the next tool.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tools.button(Tool::Hamon));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tools.hamonPanel()->field());
}

void TestShellTools::firstOpeningJoinsTheTabChain_data() {
    QTest::addColumn<int>("tool");
    // The tool travels through the table as an int and is cast back with Tool(tool) in the test.
    QTest::newRow("Calc") << int(Tool::Calc);
    QTest::newRow("Hamon") << int(Tool::Hamon);
}

void TestShellTools::firstOpeningJoinsTheTabChain() {
    QFETCH(int, tool);
    ShellFixture shell;
    app::MainWindow& window = startActive(shell);
    ui::ToolsBar& tools = testing::toolsOf(window);
    ui::ToolButton* button = tools.button(Tool(tool));
    QTest::mouseClick(button, Qt::LeftButton);
    // The cast gives both branches of the conditional one type; the two pointer classes would not
    // convert to each other.
    QWidget* first = Tool(tool) == Tool::Calc
                         ? static_cast<QWidget*>(testing::named<ui::CalcHistoryButton>(
                               *tools.calcPanel(), "calcHistorique"))
                         : tools.hamonPanel()->field();
    // The click opened the panel and may have moved the focus, so the focus is put back on the
    // button before Tab is tried.
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), first);
    // Shift+Tab arrives in Qt as Key_Backtab with the Shift modifier. Going back to the button
    // shows that the panel is linked into the chain in both directions.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), button);
}

void TestShellTools::questionOnScreenKeepsItsKeys() {
    ShellFixture shell;
    app::MainWindow& window = startActive(shell);
    QTest::mouseClick(testing::toolsOf(window).button(Tool::Calc), Qt::LeftButton);
    // Set by either answer; the test asks only that Escape ended the question, not what it
    // replied.
    bool answered = false;
    // A question that comes without a click (a shortcut): the calculator stays open under it.
    window.confirmStore().demander(QStringLiteral("Fermer ?"),
                                   [&answered](bool) { answered = true; });
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(answered);
    // The 5 went neither into the calculator nor, through Escape, did the panel close: the
    // question took both keys.
    QCOMPARE(testing::toolsOf(window).calcPanel()->displayText(), QStringLiteral("0"));
    QCOMPARE(testing::toolsOf(window).openTool(), Tool::Calc);
}

void TestShellTools::panelsDrawnFromTheTokens_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("tool");
    // Two looks times four views give eight rows.
    for (const bool dark : {false, true}) {
        const char* mode = dark ? "dark" : "light";
        QTest::addRow("%s crm", mode) << dark << int(Tool::Crm);
        QTest::addRow("%s calc", mode) << dark << int(Tool::Calc);
        // Adding 10 marks the row that shows the history. The test reads it back with `tool >= 10`
        // and `tool % 10`: if Calc were 2, the row would hold 12, giving history and tool 2. This
        // works while the enum's values stay below 10.
        QTest::addRow("%s calc history", mode) << dark << int(Tool::Calc) + 10;
        QTest::addRow("%s hamon", mode) << dark << int(Tool::Hamon);
    }
}

void TestShellTools::panelsDrawnFromTheTokens() {
    QFETCH(bool, dark);
    QFETCH(int, tool);
    ShellFixture shell;
    app::MainWindow& window = startActive(shell);
    // The store is empty, so the window starts light and one toggle makes it dark.
    if (dark)
        window.appearance().toggle();
    ui::ToolsBar& tools = testing::toolsOf(window);
    const bool history = tool >= 10;
    const Tool opened = Tool(tool % 10);
    QTest::mouseClick(tools.button(opened), Qt::LeftButton);
    ui::ToolPanel* panel = tools.panel(opened);
    if (opened == Tool::Calc) {
        // Two finished sums, 12 × 3 and 7 ÷ 4, give the history something to list. The signs × and
        // ÷ are not ASCII, hence fromUtf8.
        for (const char* key : {"1", "2", "×", "3", "=", "7", "÷", "4", "="})
            tools.calcPanel()->press(QString::fromUtf8(key));
        tools.calcPanel()->setHistoryShown(history);
    }
    if (opened == Tool::Hamon)
        QTest::keyClicks(tools.hamonPanel()->field(), QStringLiteral("31/01/2025"));
    // The opening has to be finished and the layouts settled before cardGeometry() is read, or the
    // sample point below could miss the card.
    panel->finishOpening();
    for (int level = 0; level < 8; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect card = panel->cardGeometry();
    // The row's name becomes the file name with its spaces replaced: "dark calc history" is saved
    // as tools-dark-calc-history.png. The saved part reaches 40 pixels below the card.
    const QImage frame = frameOf(
        window,
        QStringLiteral("tools-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'),
        QRect(0, 0, 720, card.bottom() + 40));
    // The card on the card colour, its active button in the accent.
    const QColor cardColour = window.appearance().color(ui::Token::Card);
    // Four pixels in from the lower left corner. QRect::bottom() is the last row inside the rect,
    // so a card with left 200 and bottom 500 is sampled at (204, 496).
    QCOMPARE(frame.pixelColor(card.left() + 4, card.bottom() - 4), cardColour);
    QVERIFY(tools.button(opened)->isActive());
}

QTEST_MAIN(TestShellTools)
#include "tst_shell_tools.moc"
