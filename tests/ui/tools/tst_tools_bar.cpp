/*
 * Drives the bar of quick tools and its panels with mouse and key events, over stores kept in
 * memory. A test usually builds a Screen, opens a tool by clicking its button, then reads what the
 * panel shows or what the store holds. placement() and keyMap() do without a window: they check
 * the functions that place a panel and translate a key press. A click on a tool's button toggles
 * it, so a test has to know which tool is open. Clock and configuration are changed through the
 * memory stores handed to the bar, so expiry and a new delay show without waiting.
 */
#include "MemoryStores.h"
#include "NamedChild.h"
#include "rules/CrmBareme.h"
#include "rules/CrmVigils.h"
#include "store/CalcHistory.h"
#include "store/ConfigStore.h"
#include "store/StoreKeys.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/CommitField.h"
#include "ui/appearance/InterfaceFont.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/tools/CalcKeyMap.h"
#include "ui/tools/ToolButton.h"
#include "ui/tools/ToolPanelCalc.h"
#include "ui/tools/ToolPanelCrm.h"
#include "ui/tools/ToolPanelHamon.h"
#include "ui/tools/ToolPlacement.h"
#include "ui/tools/ToolsBar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace ravelune;
using namespace Qt::StringLiterals;
using ui::ToolsBar;
using Tool = ToolsBar::Tool;
using Bareme = rules::CrmControles::Bareme;

namespace {

// The object name of a scale's button in the CRM panel.
const char* baremeName(Bareme bareme) {
    return bareme == Bareme::Standard ? "crmBaremeStandard" : "crmBaremeTousDeplacements";
}

// A window with the tool bar at its top, a case's text field and a plain button below.
struct Screen {
    // The appearance is initialised before the bar is built from it. The layout makes the bar a
    // child of the window, as the field and the button already are, so the window owns all three
    // and the raw pointers below must not be deleted.
    Screen() {
        appearance.init();
        window.resize(1000, 600);
        auto* column = new QVBoxLayout(&window);
        bar = new ToolsBar(appearance, memory.stores(), window);
        workspaceField = new QLineEdit(&window);
        other = new QPushButton(u"Autre"_s, &window);
        column->addWidget(bar, 0, Qt::AlignLeft);
        column->addWidget(workspaceField);
        column->addWidget(other);
        column->addStretch(1);
        window.show();
        // QVERIFY returns from the function it stands in when it fails. Inside the lambda that
        // return leaves the lambda alone: the failure is recorded and the constructor still runs
        // to its end.
        [this] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
    }
    ui::ToolPanelCalc& calc() { return *bar->calcPanel(); }
    ui::ToolPanelHamon& hamon() { return *bar->hamonPanel(); }
    void click(Tool tool) { QTest::mouseClick(bar->button(tool), Qt::LeftButton); }
    // A click on the button of the open tool closes it, so the click is made only when the
    // calculator is not the open one. Tests can therefore call this without looking first.
    void openCalc() {
        if (bar->openTool() != Tool::Calc)
            click(Tool::Calc);
    }
    // Keys typed wherever the focus is.
    void type(const QString& keys) {
        // With no focused widget the keys go to the window itself. A test that depends on who
        // receives them sets the focus just before calling this.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClicks(target, keys);
    }

    // The order of these members matters. The appearance is built from the memory stores, so it
    // comes after them. Members are destroyed in reverse order, so the window and the bar it owns
    // go first, while the stores and the appearance they were given still exist.
    testing::MemoryStores memory;
    ui::Appearance appearance{memory.kv()};
    QWidget window;
    ToolsBar* bar = nullptr;
    QLineEdit* workspaceField = nullptr;
    QPushButton* other = nullptr;
};

// Saved under $RAVELUNE_GRAB_DIR when it is set, to be looked at.
void grab(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    // A failed save marks the test as failed but returns only from this function, so the caller
    // goes on.
    if (!dir.isEmpty())
        QVERIFY(widget.grab().save(dir + u'/' + name + u".png"_s));
}

} // namespace

// The quick tools: their bar, panels and the calculator's keyboard.
class TestToolsBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these private slots in the order they are declared. A slot whose name ends in
    // _data fills a table, and the slot without the suffix then runs once for each row of it.
    void placement_data();
    void placement();
    void keyMap_data();
    void keyMap();
    void panels_data();
    void panels();
    void crmScales_data();
    void crmScales();
    void oneToolAtATime();
    void contentKeptWhenClosed();
    void outsideClickCloses();
    void pulledBackAtTheRightEdge();
    void calculatorTakesTheWindowsKeys();
    void keyClosesTheHistoryView();
    void escapeLeavesTheHistoryThenCloses();
    void historyReadAtEachOpening();
    void historyEntryTakenBack();
    void panelsKeepTheSystemFamily();
    void hamonEstimate_data();
    void hamonEstimate();
    void hamonFollowsTheConfiguration_data();
    void hamonFollowsTheConfiguration();
};

// The panel starts at the button's left edge and 6 px under it: 8 + 28 + 6 = 42. Its left edge is
// held to at most innerWidth - panelWidth - 8, and then to at least 8.
void TestToolsBar::placement_data() {
    QTest::addColumn<QRect>("button");
    QTest::addColumn<int>("panelWidth");
    QTest::addColumn<int>("innerWidth");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("under the button") << QRect(12, 8, 60, 28) << 240 << 1000 << QPoint(12, 42);
    // 752 + 240 + 8 = 1000: the panel just fits, so it stays aligned with its button.
    QTest::newRow("right edge exactly 8 px inside")
        << QRect(752, 8, 60, 28) << 240 << 1000 << QPoint(752, 42);
    // A left edge at 900 would end at 1140, past the window's 1000, so it moves back to 1000 - 240
    // - 8 = 752.
    QTest::newRow("pulled back from the right edge")
        << QRect(900, 8, 60, 28) << 240 << 1000 << QPoint(752, 42);
    // The panel is wider than the window: the right-hand limit gives 200 - 240 - 8 = -48, and the
    // left margin of 8 wins over it.
    QTest::newRow("never left of 8 px") << QRect(100, 8, 60, 28) << 240 << 200 << QPoint(8, 42);
}

void TestToolsBar::placement() {
    QFETCH(QRect, button);
    QFETCH(int, panelWidth);
    QFETCH(int, innerWidth);
    QFETCH(QPoint, expected);
    QCOMPARE(ui::toolPanelPosition(button, panelWidth, innerWidth), expected);
}

void TestToolsBar::keyMap_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    // The expected value is the label of the calculator's own key, so "*" becomes "×" and "/"
    // becomes "÷".
    QTest::addColumn<QString>("calcKey"); // empty: not the calculator's

    const int none = Qt::NoModifier;
    QTest::newRow("digit") << int(Qt::Key_7) << none << u"7"_s << u"7"_s;
    QTest::newRow("keypad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << u"7"_s << u"7"_s;
    QTest::newRow("point") << int(Qt::Key_Period) << none << u"."_s << u"."_s;
    // Both decimal separators lead to the point, the only one the calculator has here.
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << u","_s << u"."_s;
    QTest::newRow("plus") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << u"+"_s << u"+"_s;
    // The expected sign is the typographic minus, a different character from the hyphen that the
    // keyboard sends. The two look alike in the source and must not be swapped.
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << u"-"_s << u"−"_s;
    QTest::newRow("star") << int(Qt::Key_Asterisk) << none << u"*"_s << u"×"_s;
    QTest::newRow("slash") << int(Qt::Key_Slash) << none << u"/"_s << u"÷"_s;
    QTest::newRow("equals") << int(Qt::Key_Equal) << none << u"="_s << u"="_s;
    // Qt gives the main Enter key and the keypad's two different codes, Key_Return and Key_Enter,
    // so each has its row.
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << u"\r"_s << u"="_s;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << u"\r"_s
                                  << u"="_s;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << u"\b"_s << u"⌫"_s;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << u"\x7f"_s << u"C"_s;
    QTest::newRow("lower-case c") << int(Qt::Key_C) << none << u"c"_s << u"C"_s;
    // Shift does not rule a key out by itself, since "+" above is accepted with it. The capital
    // letter is what is refused here.
    QTest::newRow("upper-case C") << int(Qt::Key_C) << int(Qt::ShiftModifier) << u"C"_s
                                  << QString();
    // With Ctrl held, a key that would count when pressed alone is left to others: "c" and "1"
    // both give nothing.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << u"c"_s << QString();
    QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << u"1"_s << QString();
    QTest::newRow("letter") << int(Qt::Key_A) << none << u"a"_s << QString();
    // Escape is no key of the calculator. What it does to an open panel is checked in
    // escapeLeavesTheHistoryThenCloses().
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << u"\x1b"_s << QString();
}

void TestToolsBar::keyMap() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, calcKey);
    // A key that is not the calculator's comes back as an empty optional. value_or() turns it into
    // an empty string, so one comparison serves both kinds of row.
    QCOMPARE(ui::calcKeyFor(key, Qt::KeyboardModifiers(modifiers), text).value_or(QString()),
             calcKey);
}

// The tool is stored as an int and cast back to Tool in panels(). "title" is the button's tooltip
// and "panelTitle" the heading inside the panel, which differ for two of the three tools.
void TestToolsBar::panels_data() {
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("panelTitle");
    QTest::addColumn<int>("width");
    QTest::newRow("CRM") << int(Tool::Crm) << u"CRM"_s << u"Tableau CRM bonus-malus"_s
                         << u"Évolution CRM auto"_s << 240;
    QTest::newRow("Calc") << int(Tool::Calc) << u"Calc"_s << u"Calculatrice"_s << u"Calculatrice"_s
                          << 196;
    QTest::newRow("Hamon") << int(Tool::Hamon) << u"Hamon"_s << u"Loi Hamon — date d'effet"_s
                           << u"Loi Hamon"_s << 220;
}

void TestToolsBar::panels() {
    QFETCH(int, tool);
    QFETCH(QString, word);
    QFETCH(QString, title);
    QFETCH(QString, panelTitle);
    QFETCH(int, width);
    Screen screen;
    ui::ToolButton* button = screen.bar->button(Tool(tool));
    QCOMPARE(button->text(), word);
    QCOMPARE(button->toolTip(), title);
    screen.click(Tool(tool));
    ui::ToolPanel* panel = screen.bar->panel(Tool(tool));
    panel->finishOpening();
    QVERIFY(panel->isVisible());
    QCOMPARE(testing::named<QLabel>(*panel, "toolTitle")->text(), panelTitle);
    QCOMPARE(panel->cardWidth(), width);
    // Under its button, left edges aligned, 6 px lower.
    const QRect buttonRect(button->mapTo(&screen.window, QPoint()), button->size());
    // QRect::bottomLeft() lies on the button's last row of pixels, not below it, so a gap of 6 px
    // takes an offset of 7. For a button at y = 8 and 28 px high: 35 + 7 = 42, as in
    // placement_data().
    QCOMPARE(panel->cardGeometry().topLeft(), buttonRect.bottomLeft() + QPoint(0, 7));
}

// "floorRow" is the label of the last year shown, where the coefficient has reached its floor.
// "factors" are the two multipliers the panel displays for the scale.
void TestToolsBar::crmScales_data() {
    QTest::addColumn<int>("bareme");
    QTest::addColumn<QString>("floorRow");
    QTest::addColumn<QStringList>("factors");
    QTest::newRow("standard") << int(Bareme::Standard) << u"13+ ans"_s
                              << QStringList{u"× 1,25"_s, u"× 1,125"_s};
    QTest::newRow("tous déplacements")
        << int(Bareme::TousDeplacements) << u"9+ ans"_s << QStringList{u"× 1,20"_s, u"× 1,10"_s};
}

// Either scale on a click, with the very values of the rules.
void TestToolsBar::crmScales() {
    QFETCH(int, bareme);
    QFETCH(QString, floorRow);
    QFETCH(QStringList, factors);
    const Bareme shownScale = Bareme(bareme);
    const Bareme otherScale =
        shownScale == Bareme::Standard ? Bareme::TousDeplacements : Bareme::Standard;
    Screen screen;
    // The window's own sheet, as the program sets it, under the panel's.
    const auto styleWindow = [&screen] {
        // The sheet is text built from the tokens of the moment, so it has to be built again after
        // each change between light and dark.
        screen.window.setStyleSheet(ui::buildStyleSheet(screen.appearance.tokens()));
    };
    styleWindow();
    screen.click(Tool::Crm);
    ui::ToolPanelCrm& panel = *screen.bar->crmPanel();
    panel.finishOpening();
    // The panel opens on the standard scale, whichever row is being run.
    QCOMPARE(panel.bareme(), Bareme::Standard);
    // The other scale is clicked first so that the row "standard" also proves a click: the panel
    // goes from Standard to TousDeplacements and back, instead of merely keeping its initial
    // state.
    QTest::mouseClick(testing::named<QPushButton>(panel, baremeName(otherScale)), Qt::LeftButton);
    QTest::mouseClick(testing::named<QPushButton>(panel, baremeName(shownScale)), Qt::LeftButton);
    QCOMPARE(panel.bareme(), shownScale);
    QVERIFY(testing::named<QPushButton>(panel, baremeName(shownScale))->isChecked());
    QVERIFY(!testing::named<QPushButton>(panel, baremeName(otherScale))->isChecked());
    QCOMPARE(screen.bar->openTool(), Tool::Crm);

    // Gathers the texts of the labels that share one object name. isVisibleTo() leaves out those
    // hidden themselves or through a parent inside the panel, so only the rows of the chosen
    // scale's table count.
    const auto shown = [&panel](const char* name) {
        QStringList texts;
        for (const QLabel* label : panel.findChildren<QLabel*>(QLatin1String(name))) {
            if (label->isVisibleTo(&panel))
                texts.append(label->text());
        }
        return texts;
    };
    const QStringList values = shown("crmValeur");
    QStringList expected;
    // Row n must show what the rules give for n, starting from 0, in the rules' own format. The
    // list takes its length from the panel, and the label checked against floorRow pins where the
    // table ends.
    for (qsizetype n = 0; n < values.size(); ++n)
        expected.append(rules::CrmControles::formatCoef(
            rules::CrmControles::crmSansSinistre(double(n), shownScale)));
    QCOMPARE(values, expected);
    QCOMPARE(shown("crmAnnees").constLast(), floorRow);
    QCOMPARE(shown("crmVar").constLast(), u"plancher légal"_s);
    QCOMPARE(shown("crmFacteur"), factors);

    for (const bool dark : {false, true}) {
        // toggle() flips the mode, whatever it is, so it is called only when the current mode is
        // not the wanted one. The loop then holds whether the appearance starts light or dark.
        if (screen.appearance.isDark() != dark) {
            screen.appearance.toggle();
            styleWindow();
        }
        // A new sheet can change sizes, and a nested layout passes the change to its parent by
        // posting another request. No event loop runs between here and the grab, so the requests
        // are delivered by hand, in several rounds.
        for (int level = 0; level < 4; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The name is made from the row's tag with its spaces replaced, for example
        // "crm-standard-clair".
        grab(panel, u"crm-"_s + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-') +
                        (dark ? u"-sombre"_s : u"-clair"_s));
    }
}

// Opening a second tool closes the first and releases its button. Clicking the button of the open
// tool closes it and leaves Tool::None.
void TestToolsBar::oneToolAtATime() {
    Screen screen;
    screen.click(Tool::Crm);
    QCOMPARE(screen.bar->openTool(), Tool::Crm);
    QVERIFY(screen.bar->button(Tool::Crm)->isActive());
    screen.click(Tool::Hamon);
    QCOMPARE(screen.bar->openTool(), Tool::Hamon);
    QVERIFY(!screen.bar->panel(Tool::Crm)->isVisible());
    QVERIFY(!screen.bar->button(Tool::Crm)->isActive());
    QVERIFY(screen.bar->button(Tool::Hamon)->isActive());
    screen.click(Tool::Hamon);
    QCOMPARE(screen.bar->openTool(), Tool::None);
    QVERIFY(!screen.bar->panel(Tool::Hamon)->isVisible());
    QVERIFY(!screen.bar->button(Tool::Hamon)->isActive());
}

// Closing a panel hides it without resetting it. The pending "1 +" survives the visit to the other
// tool, so "=" gives 3 afterwards, and the date typed in the other panel is still there too.
void TestToolsBar::contentKeptWhenClosed() {
    Screen screen;
    screen.openCalc();
    screen.calc().press(u"1"_s);
    screen.calc().press(u"+"_s);
    screen.calc().press(u"2"_s);
    screen.click(Tool::Hamon);
    QTest::keyClicks(screen.hamon().field(), u"01/03/2025"_s);
    screen.click(Tool::Calc);
    QCOMPARE(screen.calc().displayText(), u"2"_s);
    screen.calc().press(u"="_s);
    QCOMPARE(screen.calc().displayText(), u"3"_s);
    screen.click(Tool::Hamon);
    QCOMPARE(screen.hamon().field()->text(), u"01/03/2025"_s);
}

void TestToolsBar::outsideClickCloses() {
    Screen screen;
    screen.click(Tool::Hamon);
    screen.hamon().finishOpening();
    // A click inside the panel must not count as an outside click, or the field could not be used
    // at all.
    QTest::mouseClick(screen.hamon().field(), Qt::LeftButton);
    QCOMPARE(screen.bar->openTool(), Tool::Hamon);
    QTest::mouseClick(screen.other, Qt::LeftButton);
    QCOMPARE(screen.bar->openTool(), Tool::None);
}

void TestToolsBar::pulledBackAtTheRightEdge() {
    Screen screen;
    // The bar pushed to the right edge of a narrow window.
    screen.window.resize(300, 600);
    QVBoxLayout* column = static_cast<QVBoxLayout*>(screen.window.layout());
    column->setAlignment(screen.bar, Qt::AlignRight);
    // Applies the new alignment at once. Without it the bar would move only when a posted layout
    // request is handled, and the click could come while the button is still at the left.
    column->activate();
    screen.click(Tool::Crm);
    const QRect card = screen.bar->panel(Tool::Crm)->cardGeometry();
    // The window is 300 wide and the panel 240, so the card's left edge is held at 300 - 240 - 8 =
    // 52.
    QCOMPARE(card.left(), 300 - 240 - 8);
}

void TestToolsBar::calculatorTakesTheWindowsKeys() {
    Screen screen;
    screen.openCalc();
    // The focus is on a plain button, outside the panel, so the keys reach the calculator only
    // because it takes those of the whole window.
    screen.other->setFocus();
    screen.type(u"12+3="_s);
    QCOMPARE(screen.calc().displayText(), u"15"_s);
    QTest::keyClick(screen.other, Qt::Key_Backspace);
    // Backspace also works on a result: 15 loses its last digit and leaves 1. That 1 is the
    // witness for the rest of the test, where the display must not move.
    QCOMPARE(screen.calc().displayText(), u"1"_s);
    // Typed into a text field: the field's, never the calculator's.
    screen.workspaceField->setFocus();
    screen.type(u"5*2"_s);
    QTest::keyClick(screen.workspaceField, Qt::Key_Escape);
    QCOMPARE(screen.workspaceField->text(), u"5*2"_s);
    QCOMPARE(screen.calc().displayText(), u"1"_s);
    // The Escape pressed in the text field did not close the calculator either.
    QCOMPARE(screen.bar->openTool(), Tool::Calc);
    // Closed: the keys go where they always went.
    screen.click(Tool::Calc);
    screen.other->setFocus();
    screen.type(u"9"_s);
    QCOMPARE(screen.calc().displayText(), u"1"_s);
}

// A calculator key pressed over the history does two things: it brings the keypad back and it is
// entered. The 5 must not be lost in the change of view. The tooltip of the history button follows
// the view.
void TestToolsBar::keyClosesTheHistoryView() {
    Screen screen;
    screen.openCalc();
    QTest::mouseClick(testing::named<ui::CalcHistoryButton>(screen.calc(), "calcHistorique"),
                      Qt::LeftButton);
    QVERIFY(screen.calc().isHistoryShown());
    QCOMPARE(testing::named<ui::CalcHistoryButton>(screen.calc(), "calcHistorique")->toolTip(),
             u"Revenir au clavier"_s);
    screen.other->setFocus();
    screen.type(u"5"_s);
    QVERIFY(!screen.calc().isHistoryShown());
    QCOMPARE(testing::named<ui::CalcHistoryButton>(screen.calc(), "calcHistorique")->toolTip(),
             u"Historique"_s);
    QCOMPARE(screen.calc().displayText(), u"5"_s);
}

// Escape goes back one level at a time: from the history to the keypad, then from the keypad to no
// tool at all.
void TestToolsBar::escapeLeavesTheHistoryThenCloses() {
    Screen screen;
    screen.openCalc();
    screen.calc().setHistoryShown(true);
    screen.other->setFocus();
    QTest::keyClick(screen.other, Qt::Key_Escape);
    QVERIFY(!screen.calc().isHistoryShown());
    QCOMPARE(screen.bar->openTool(), Tool::Calc);
    QTest::keyClick(screen.other, Qt::Key_Escape);
    QCOMPARE(screen.bar->openTool(), Tool::None);
    // The history view is not what the next opening shows.
    screen.openCalc();
    // Here the panel is closed by its button while the history is still up, and the next opening
    // must start on the keypad again.
    screen.calc().setHistoryShown(true);
    screen.click(Tool::Calc);
    screen.openCalc();
    QVERIFY(!screen.calc().isHistoryShown());
}

// The history's clock belongs to the memory stores and moves only when told to, so the age limit
// can be tested exactly.
void TestToolsBar::historyReadAtEachOpening() {
    Screen screen;
    screen.openCalc();
    for (const QString& key : {u"2"_s, u"×"_s, u"3"_s, u"="_s})
        screen.calc().press(key);
    screen.calc().setHistoryShown(true);
    QCOMPARE(screen.calc().historyEntries().size(), 1);
    QCOMPARE(screen.calc().historyEntries().front()->expression(), u"2 × 3"_s);
    QVERIFY(!testing::named<QWidget>(screen.calc(), "calcHistoriqueAucun")->isVisible());
    // A division by zero is not kept.
    for (const QString& key : {u"7"_s, u"÷"_s, u"0"_s, u"="_s})
        screen.calc().press(key);
    QCOMPARE(screen.calc().displayText(), u"Err ÷ 0"_s);
    // The count is still 1: the failed division has neither been added nor pushed the earlier
    // entry out.
    QCOMPARE(screen.calc().historyEntries().size(), 1);
    screen.click(Tool::Calc);

    // Thirty days later to the millisecond, the next opening finds it gone.
    screen.memory.clock().advance(store::kCalcHistoryMaxAgeMs);
    // The entry's age now equals the limit exactly. It is already too old, so an entry is kept
    // only while it is younger than the limit.
    screen.openCalc();
    screen.calc().setHistoryShown(true);
    QVERIFY(screen.calc().historyEntries().isEmpty());
    QVERIFY(testing::named<QWidget>(screen.calc(), "calcHistoriqueAucun")->isVisible());
    const QList<QLabel*> texts =
        testing::named<QWidget>(screen.calc(), "calcHistoriqueAucun")->findChildren<QLabel*>();
    QStringList shown;
    for (QLabel* label : texts)
        shown << label->text();
    // The inner parentheses keep the commas of the braced list from being read as separators
    // between the macro's arguments.
    QCOMPARE(shown, (QStringList{u"Aucun calcul enregistré."_s,
                                 u"Les 10 derniers calculs sont conservés 30 jours."_s}));
}

// The keys compute 10 ÷ 4 = 2.5 and end with "C", so that the 2.5 seen later comes from the
// history entry and not from the calculation just made.
void TestToolsBar::historyEntryTakenBack() {
    Screen screen;
    screen.openCalc();
    for (const QString& key : {u"1"_s, u"0"_s, u"÷"_s, u"4"_s, u"="_s, u"C"_s})
        screen.calc().press(key);
    screen.calc().setHistoryShown(true);
    QCOMPARE(screen.calc().historyEntries().front()->toolTip(), u"Reprendre ce résultat"_s);
    QTest::mouseClick(screen.calc().historyEntries().front(), Qt::LeftButton);
    QVERIFY(!screen.calc().isHistoryShown());
    QCOMPARE(screen.calc().displayText(), u"2.5"_s);
    // A fresh operand: the next digit replaces the result.
    screen.calc().press(u"7"_s);
    // If the result were taken back as digits being typed, the display would read 2.57.
    QCOMPARE(screen.calc().displayText(), u"7"_s);

    screen.calc().setHistoryShown(true);
    QCOMPARE(testing::named<QPushButton>(screen.calc(), "calcEffacerHistorique")->text(),
             u"Effacer l'historique"_s);
    QTest::mouseClick(testing::named<QPushButton>(screen.calc(), "calcEffacerHistorique"),
                      Qt::LeftButton);
    QVERIFY(screen.calc().historyEntries().isEmpty());
    // Clearing writes an empty list under the key instead of removing it, so the stored value
    // exists and is "[]".
    QCOMPARE(screen.memory.stored(store::keys::calcHistorique), std::optional(u"[]"_s));
}

void TestToolsBar::panelsKeepTheSystemFamily() {
    // The application font is shared by the whole process, so the present one is kept to be put
    // back at the end.
    const QFont before = QApplication::font();
    QFont other = before;
    other.setFamilies({u"DejaVu Serif"_s});
    // Set before the Screen is built: its widgets would inherit this serif family if the panels
    // did not choose their own.
    QApplication::setFont(other);
    Screen screen;
    screen.openCalc();
    for (const QString& key : {u"1"_s, u"+"_s, u"1"_s, u"="_s})
        screen.calc().press(key);
    const QStringList system = ui::interfaceFont(QLatin1String(ui::kSystemFontKey)).families();
    QCOMPARE(screen.calc().historyEntries().front()->font().families(), system);
    QCOMPARE(testing::named<QLabel>(screen.calc(), "toolTitle")->font().families(), system);
    QApplication::setFont(before);
}

// The effect is the typed date plus 33 days. 31/01/2025 plus 28 days is 28/02, and 5 more make
// 05/03/2025. 01/03/2025 plus 31 days is 01/04, and 2 more make 03/04/2025.
void TestToolsBar::hamonEstimate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("effect"); // empty: no result shown
    QTest::addColumn<QString>("afterLeaving");
    QTest::newRow("31/01/2025") << u"31/01/2025"_s << u"valid"_s << u"05/03/2025"_s
                                << u"31/01/2025"_s;
    QTest::newRow("01/03/2025") << u"01/03/2025"_s << u"valid"_s << u"03/04/2025"_s
                                << u"01/03/2025"_s;
    // A short date is understood while it is typed, but it is rewritten in full only once the
    // field is left. An invalid one, as in the next row, is left as typed.
    QTest::newRow("short form") << u"1/3/25"_s << u"valid"_s << u"03/04/2025"_s << u"01/03/2025"_s;
    QTest::newRow("no such day") << u"32/01/2025"_s << u"error"_s << QString() << u"32/01/2025"_s;
}

void TestToolsBar::hamonEstimate() {
    QFETCH(QString, typed);
    QFETCH(QString, state);
    QFETCH(QString, effect);
    QFETCH(QString, afterLeaving);
    Screen screen;
    screen.click(Tool::Hamon);
    ui::ToolPanelHamon& hamon = screen.hamon();
    QCOMPARE(hamon.field()->placeholderText(), u"JJ/MM/AAAA"_s);
    hamon.field()->setFocus();
    QTest::keyClicks(hamon.field(), typed);
    // The state is read before the field is left: it follows the typing and is not put off until
    // Enter.
    QCOMPARE(hamon.field()->property(ui::ToolPanelHamon::kStateProperty).toString(), state);
    // The result and the prompt to enter a date exclude each other: exactly one of them is
    // visible.
    QCOMPARE(hamon.result()->isVisible(), !effect.isEmpty());
    QCOMPARE(testing::named<QLabel>(hamon, "hamonSaisir")->isVisible(), effect.isEmpty());
    if (!effect.isEmpty()) {
        QCOMPARE(testing::named<QLabel>(hamon, "hamonDateEffet")->text(), effect);
        QCOMPARE(testing::named<QLabel>(hamon, "hamonDelai")->text(), u"= envoi + 33 jours"_s);
    } else {
        QCOMPARE(testing::named<QLabel>(hamon, "hamonSaisir")->text(),
                 u"Saisir une date d'envoi"_s);
    }
    // Enter leaves the field.
    QTest::keyClick(hamon.field(), Qt::Key_Return);
    QVERIFY(!hamon.field()->hasFocus());
    QCOMPARE(hamon.field()->text(), afterLeaving);
    QCOMPARE(hamon.field()->property(ui::ToolPanelHamon::kStateProperty).toString(), state);
}

// The delay must be right on both paths: read when the panel first opens, and updated under a
// result already on screen.
void TestToolsBar::hamonFollowsTheConfiguration_data() {
    QTest::addColumn<bool>("changedBeforeOpening");
    QTest::newRow("changed while open") << false;
    QTest::newRow("changed before the first opening") << true;
}

void TestToolsBar::hamonFollowsTheConfiguration() {
    QFETCH(bool, changedBeforeOpening);
    Screen screen;
    // As the settings do it, over the configuration the window's start-up has read.
    const auto change = [&screen] {
        store::ConfigStore& config = screen.memory.stores().config();
        config.load();
        // One day changes everything the panel shows: 31/01/2025 leads to 01/02/2025, and the word
        // "jour" loses its plural.
        config.saveModule("ravelune", Json{{"hamon", {{"jours", 1}}}});
    };
    if (changedBeforeOpening)
        change();
    screen.click(Tool::Hamon);
    QTest::keyClicks(screen.hamon().field(), u"31/01/2025"_s);
    // In this case the date has already been typed under the former delay. Nothing is typed
    // afterwards, so the panel has to recompute by itself when the configuration changes.
    if (!changedBeforeOpening)
        change();
    QCOMPARE(testing::named<QLabel>(screen.hamon(), "hamonDateEffet")->text(), u"01/02/2025"_s);
    QCOMPARE(testing::named<QLabel>(screen.hamon(), "hamonDelai")->text(), u"= envoi + 1 jour"_s);
}

// The test class with Q_OBJECT is defined in a .cpp, so the code that moc generates for it has to
// be included here, after the class.
QTEST_MAIN(TestToolsBar)
#include "tst_tools_bar.moc"
