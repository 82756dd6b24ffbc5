/*
 * Checks the header, the tab bar, the window title and the shortcuts that belong to the whole
 * window. Some tests call plain functions with values of their own; the others start a
 * ShellFixture, act by mouse, key or state setter, and read labels, geometry, pixels or stored
 * settings straight afterwards. A theme to start from is put in the fixture's memory before
 * start(). Cases are told apart either by their place in the manager, counted from 0, or by an id,
 * ws_1 being the first.
 */
#include "ShellFixture.h"
#include "app/AppHeader.h"
#include "app/ShellTabBar.h"
#include "app/WindowTitle.h"
#include "session/WorkspaceManager.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/IconButton.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodesTable.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"
#include "ui/workspace/WsActionRequests.h"
#include "update/UpdateState.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionFrame>
#include <QToolButton>

using namespace ravelune;
using testing::ShellFixture;

namespace {
constexpr char kUsual[] = "Données enregistrées localement";

// Gives the place of the active case in the manager's order, counted from 0, or -1 if no open case
// has the active id.
int activePosition(const app::MainWindow& window) {
    // manager() cannot be called on a const window; the cast is for reading only, and nothing is
    // changed through it.
    store::WorkspaceManager& manager = const_cast<app::MainWindow&>(window).manager();
    const std::vector<store::WorkspaceRecord*> workspaces = manager.workspaces();
    for (std::size_t i = 0; i < workspaces.size(); ++i) {
        if (workspaces[i]->id == manager.activeWsId())
            return static_cast<int>(i);
    }
    return -1;
}

// What the focus is on, by name ("workspaceTab" is told apart by its case).
QString focusName() {
    const QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return {};
    if (const auto* tab = qobject_cast<const ui::WorkspaceTab*>(focused))
        return tab->wsId();
    return focused->objectName();
}
} // namespace

class TestShellHeader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusText_data();
    void statusText();
    void brandAndSizes();
    void downloadShownInTheHeader();
    void themeButtonSwitchesMode();
    void themeButtonIsInertUnderANamedTheme();
    void narrowWindowLeavesOutSubtitleAndUsualText();
    void windowTitle_data();
    void windowTitle();
    void titleFollowsTheActiveWorkspace();
    void searchPlaceholderFitsItsField_data();
    void searchPlaceholderFitsItsField();
    void settingsOpenAndClose();
    void tabFollowsReadingOrder();
    void tabWalksTheTable();
    void workspaceShortcuts_data();
    void workspaceShortcuts();
    void closeShortcutGoesThroughTheCloseFlow_data();
    void closeShortcutGoesThroughTheCloseFlow();
    void referenceShortcuts_data();
    void referenceShortcuts();
    void tooltipsNameTheShortcuts();
};

// Columns give the state and sharing that go in and the text and emphasis that must come out; the
// version 1.0.4 and the 37 percent are fixed in the test body. The leading and trailing spaces
// belong to the expected texts.
void TestShellHeader::statusText_data() {
    QTest::addColumn<QString>("etat");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("emphasised");
    QTest::addColumn<bool>("shared");
    QTest::newRow("download") << QStringLiteral("telechargement")
                              << QStringLiteral(" Téléchargement de la version 1.0.4… 37 % ")
                              << true << false;
    QTest::newRow("install")
        << QStringLiteral("installation")
        << QStringLiteral(" Installation de la version 1.0.4, l'application va redémarrer… ")
        << true << false;
    // Four states with nothing to announce share the resting text, and the state itself serves as
    // the row name.
    for (const char* etat : {"inactif", "controle", "aucune", "echec"})
        QTest::newRow(etat) << QString::fromLatin1(etat) << QString::fromUtf8(kUsual) << false
                            << false;
    // With the cases on the agency's server the resting text says so; an update still shows.
    QTest::newRow("shared at rest")
        << QStringLiteral("inactif") << QStringLiteral("Données partagées avec l'agence") << false
        << true;
    // Sharing changes the resting text alone: with the same state, version and progress, the text
    // equals that of the download row.
    QTest::newRow("shared, downloading")
        << QStringLiteral("telechargement")
        << QStringLiteral(" Téléchargement de la version 1.0.4… 37 % ") << true << true;
}

void TestShellHeader::statusText() {
    QFETCH(QString, etat);
    QFETCH(QString, text);
    QFETCH(bool, emphasised);
    QFETCH(bool, shared);
    const app::HeaderStatus status = app::headerStatus(etat, QStringLiteral("1.0.4"), 37, shared);
    QCOMPARE(status.text, text);
    QCOMPARE(status.emphasised, emphasised);
    // The usual text is the one a narrow header may leave out, so it must be the exact opposite of
    // an emphasised one.
    QCOMPARE(status.usual, !emphasised);
}

void TestShellHeader::brandAndSizes() {
    ShellFixture shell;
    shell.start();
    QCOMPARE(shell.find<QLabel>("brandName")->text(), QStringLiteral("Ravelune"));
    QCOMPARE(shell.find<QLabel>("brandSubtitle")->text(), QStringLiteral("Portable"));
    QCOMPARE(shell.find<QLabel>("brandVersion")->text(), QStringLiteral("v1.0.3"));
    QCOMPARE(shell.find<QLabel>("statusText")->text(), QString::fromUtf8(kUsual));
    QCOMPARE(shell.find<ui::IconButton>("settingsButton")->text(), QStringLiteral(" Paramètres "));
    QCOMPARE(shell.find<QWidget>("brandDot")->size(), QSize(8, 8));
    QCOMPARE(shell.find<ui::IconButton>("themeToggle")->width(), 34);

    auto* header = shell.find<app::AppHeader>("appHeader");
    auto* bar = shell.find<app::ShellTabBar>("shellTabBar");
    // The heights stack up in a window of 1500 by 940: 52 for the header and 44 for the bar put
    // the content at 96, which leaves it 844.
    QCOMPARE(header->geometry(), QRect(0, 0, 1500, 52));
    QCOMPARE(bar->geometry(), QRect(0, 52, 1500, 44));
    QCOMPARE(shell.find<QWidget>("contentArea")->geometry(), QRect(0, 96, 1500, 940 - 96));
    // Brand 18 px from the left edge, " Paramètres " 14 px from the right one.
    QCOMPARE(shell.find<QWidget>("brandDot")->x(), 18);
    const QWidget* settings = shell.find<QWidget>("settingsButton");
    // QRect::right() is the last column inside the rectangle, x + width - 1, so a margin of 14 px
    // in 1500 gives 1485.
    QCOMPARE(settings->geometry().right(), 1500 - 14 - 1);
}

// Drives the label through UpdateState with no turn of the event loop between the setters and the
// checks, so the header has to follow each change at once.
void TestShellHeader::downloadShownInTheHeader() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    auto* status = shell.find<QLabel>("statusText");
    QCOMPARE(status->property("tone").toString(), QStringLiteral("muted"));
    app::UpdateState& update = window.updateState();
    update.setVersionDisponible(QStringLiteral("1.0.4"));
    update.setEtat(QLatin1String(app::UpdateState::kTelechargement));
    update.setProgression(37);
    QCOMPARE(status->text(), QStringLiteral(" Téléchargement de la version 1.0.4… 37 % "));
    QCOMPARE(status->property("tone").toString(), QStringLiteral("accent"));
    // Drawn in the accent colour, semi-bold.
    QCOMPARE(status->palette().color(QPalette::WindowText),
             window.appearance().color(ui::Token::Accent));
    // The installation text carries no percentage, so the progress of 37 set before must drop out
    // of the label.
    update.setEtat(QLatin1String(app::UpdateState::kInstallation));
    QCOMPARE(status->text(),
             QStringLiteral(" Installation de la version 1.0.4, l'application va redémarrer… "));
}

void TestShellHeader::themeButtonSwitchesMode() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    auto* button = shell.find<ui::IconButton>("themeToggle");
    // Tooltip and glyph announce the mode a click leads to, not the one in force: a moon and "Mode
    // sombre" while the window is light.
    QCOMPARE(button->toolTip(), QStringLiteral("Mode sombre"));
    QCOMPARE(button->glyph(), ui::Glyph::Moon);
    auto* header = shell.find<QWidget>("appHeader");
    // The point 700, 20 has to be bare header; a label or button moved over it would break this
    // check with the theme unchanged.
    QCOMPARE(header->grab().toImage().pixelColor(700, 20), QColor(Qt::white));

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(window.appearance().isDark());
    QCOMPARE(button->toolTip(), QStringLiteral("Mode clair"));
    QCOMPARE(button->glyph(), ui::Glyph::Sun);
    QCOMPARE(shell.memory.stored(store::keys::theme), QStringLiteral("dark"));
    // Everything repaints at once from the dark tokens.
    QCOMPARE(header->grab().toImage().pixelColor(700, 20), QColor(0x1e, 0x25, 0x30));
    // This point lies in the content area, below the 96 px of header and bar, so the repaint is
    // checked beyond the button's own surroundings.
    QCOMPARE(window.grab().toImage().pixelColor(200, 600), QColor(0x13, 0x17, 0x1f));

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!window.appearance().isDark());
    // Going back to light stores the word light; the key is not removed.
    QCOMPARE(shell.memory.stored(store::keys::theme), QStringLiteral("light"));
}

// Under a named theme the light and dark switch must have no effect: the mode stays light, nothing
// is written under the theme key and the window keeps the named theme's background.
void TestShellHeader::themeButtonIsInertUnderANamedTheme() {
    ShellFixture shell;
    shell.memory.put(store::keys::themePerso, QStringLiteral("evergreen-seashell"));
    app::MainWindow& window = shell.start();
    QTest::mouseClick(shell.find<ui::IconButton>("themeToggle"), Qt::LeftButton);
    QVERIFY(!window.appearance().isDark());
    QVERIFY(!shell.memory.stored(store::keys::theme));
    QVERIFY(!window.appearance().displayedAccent());
    QCOMPARE(window.grab().toImage().pixelColor(200, 600), QColor(0xff, 0xf6, 0xdf));
}

// At 720 px and below the header drops the subtitle and the resting status text, but keeps the
// program's name and the news of an update. Widths of 721 and 720 pin the limit from both sides.
void TestShellHeader::narrowWindowLeavesOutSubtitleAndUsualText() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    auto* subtitle = shell.find<QLabel>("brandSubtitle");
    auto* status = shell.find<QLabel>("statusText");
    QVERIFY(subtitle->isVisible());
    QVERIFY(status->isVisible());
    // Narrower than the window allows: only the header's own rule is looked at here.
    window.setMinimumSize(0, 0);
    window.resize(700, 700);
    QVERIFY(!subtitle->isVisible());
    QVERIFY(!status->isVisible());
    QVERIFY(shell.find<QLabel>("brandName")->isVisible());

    window.updateState().setVersionDisponible(QStringLiteral("1.0.4"));
    window.updateState().setEtat(QLatin1String(app::UpdateState::kTelechargement));
    QVERIFY(status->isVisible());
    // A failed update returns to the resting text, which the narrow header leaves out, so the
    // label goes away again.
    window.updateState().setEtat(QLatin1String(app::UpdateState::kEchec));
    QVERIFY(!status->isVisible());

    // The state is still the failed one, so the label coming back here is the resting text
    // regained by width alone.
    window.resize(721, 700);
    QVERIFY(subtitle->isVisible());
    QVERIFY(status->isVisible());
    window.resize(720, 700);
    QVERIFY(!subtitle->isVisible());
}

void TestShellHeader::windowTitle_data() {
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    // A reference wins over the label, which is filled in here as well to show it.
    QTest::newRow("with a reference")
        << true << QStringLiteral("810MIA4521") << QStringLiteral("Nouveau")
        << QStringLiteral("810MIA4521 — Ravelune");
    // An empty reference falls back to the label.
    QTest::newRow("without reference")
        << true << QString() << QStringLiteral("Nouveau") << QStringLiteral("Nouveau — Ravelune");
    QTest::newRow("no active case")
        << false << QString() << QString() << QStringLiteral("Ravelune");
}

void TestShellHeader::windowTitle() {
    QFETCH(bool, active);
    QFETCH(QString, ref);
    QFETCH(QString, label);
    QFETCH(QString, title);
    store::WorkspaceRecord ws;
    ws.ref = ref;
    ws.label = label;
    // A null record stands for no active case, and the title is then the program's name alone.
    QCOMPARE(app::windowTitleFor(active ? &ws : nullptr), title);
}

// The window's title follows the active case and its reference, as its tab does.
void TestShellHeader::titleFollowsTheActiveWorkspace() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    QCOMPARE(window.windowTitle(), QStringLiteral("Nouveau — Ravelune"));
    store::WorkspaceRecord* first = manager.activeWs();
    // Given in lower case, the reference comes back in capitals in the title: loading normalises
    // it.
    manager.loadByRef(first, QStringLiteral("810mia4521"));
    QCOMPARE(window.windowTitle(), QStringLiteral("810MIA4521 — Ravelune"));
    // Adding a case also makes it the active one, so the title changes without a call to
    // activate().
    manager.wsAdd();
    QCOMPARE(window.windowTitle(), QStringLiteral("Nouveau — Ravelune"));
    manager.activate(first->id);
    QCOMPARE(window.windowTitle(), QStringLiteral("810MIA4521 — Ravelune"));
    // Emptied, the case goes by its label again.
    manager.loadByRef(first, QString());
    QCOMPARE(window.windowTitle(), QStringLiteral("Nouveau — Ravelune"));
}

void TestShellHeader::searchPlaceholderFitsItsField_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("dark");
    QTest::newRow("default, light") << QSize(1500, 940) << false;
    QTest::newRow("default, dark") << QSize(1500, 940) << true;
    QTest::newRow("minimum, light") << QSize(1050, 700) << false;
    QTest::newRow("minimum, dark") << QSize(1050, 700) << true;
}

// The finder's placeholder is read whole, at the default size and the smallest one.
void TestShellHeader::searchPlaceholderFitsItsField() {
    QFETCH(QSize, size);
    QFETCH(bool, dark);
    ShellFixture shell;
    if (dark)
        shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow& window = shell.start();
    window.resize(size);
    // A layout asks its parent to lay out again by a posted event, one level at a time; with no
    // event loop running here, six rounds let the new size settle.
    for (int level = 0; level < 6; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* field = shell.find<QLineEdit>("caseSearchField");
    // A line edit draws its placeholder only while it is empty.
    QVERIFY(field->text().isEmpty());
    // Where the text goes: inside the frame, its padding and margins, left of the clear button.
    QStyleOptionFrame option;
    // initFrom() fills in the general state and rectangle but not the frame's line width, which
    // the style needs to work out the contents.
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    QRect text = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    text = text.marginsRemoved(field->textMargins());
    for (const QToolButton* button : field->findChildren<QToolButton*>()) {
        // A button that overlaps the text area takes away what lies from its left edge on: one at
        // x 200 leaves 199 as the last column for text. Buttons outside the area change nothing.
        if (button->geometry().intersects(text))
            text.setRight(std::min(text.right(), button->x() - 1));
    }
    const int needed = field->fontMetrics().horizontalAdvance(field->placeholderText());
    QVERIFY2(needed <= text.width(), qPrintable(QStringLiteral("%1 px in %2 px, field %3 px")
                                                    .arg(needed)
                                                    .arg(text.width())
                                                    .arg(field->width())));
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(shell.find<QWidget>("appHeader")
                    ->grab()
                    .save(dir + QStringLiteral("/header-search-%1-%2.png")
                                    .arg(size.width())
                                    .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
}

void TestShellHeader::settingsOpenAndClose() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    QVERIFY(!window.ouvert());
    QTest::mouseClick(shell.find<ui::IconButton>("settingsButton"), Qt::LeftButton);
    QVERIFY(window.ouvert());
    QWidget* dialog = shell.find<QWidget>("settingsDialog");
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->geometry(), window.centralWidget()->rect());
    QTest::mouseClick(shell.find<QWidget>("settingsClose"), Qt::LeftButton);
    QVERIFY(!window.ouvert());
    QVERIFY(dialog->isHidden());
}

void TestShellHeader::tabFollowsReadingOrder() {
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(10, 3);
    shell.find<QWidget>("themeToggle")->setFocus(Qt::TabFocusReason);
    QStringList order{focusName()};
    // The starting control and 19 steps make 20 names: 5 in the header and tools, 10 tabs, 2
    // buttons after them and 3 controls of the case.
    for (int step = 0; step < 19; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << focusName();
    }
    // The closed tools' panels are passed over.
    QStringList expected{QStringLiteral("themeToggle"), QStringLiteral("settingsButton"),
                         QStringLiteral("toolCrm"), QStringLiteral("toolCalc"),
                         QStringLiteral("toolHamon")};
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("ws_%1").arg(i);
    expected << QStringLiteral("newWorkspace") << QStringLiteral("cleanWorkspaces")
             << QStringLiteral("champReference") << QStringLiteral("champDateEffet")
             << QStringLiteral("boutonMoto");
    QCOMPARE(order, expected);

    // Back to the tenth tab: Space activates that very case.
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    // From boutonMoto at position 19, five steps back lead to position 14, the tenth tab.
    QCOMPARE(focusName(), QStringLiteral("ws_10"));
    // The fourth case was active at the start, so the change is the work of this key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(window.manager().activeWsId(), QStringLiteral("ws_10"));
}

// Walks the table twice: first the sort buttons and the step into the first row, there and back;
// then the rows that expanding adds, which must come between the tenth row and whatever followed
// it before.
void TestShellHeader::tabWalksTheTable() {
    ShellFixture shell;
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    manager.loadByRef(manager.activeWs(), QStringLiteral("AB123"));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* table = window.findChild<ui::PeriodesTable*>();
    QVERIFY(table);
    // The column's sort buttons, left to right, then the first row.
    auto* lastSort = table->findChild<QWidget*>(QStringLiteral("trier_immat"));
    QWidget* firstField = table->row(0)->fields().front();
    table->findChild<QWidget*>(QStringLiteral("trier_type"))->setFocus(Qt::TabFocusReason);
    for (const char* next : {"trier_debut", "trier_fin", "trier_mois", "trier_echeance"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), lastSort);
    QTest::keyClick(lastSort, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), firstField);
    QTest::keyClick(firstField, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), lastSort);

    // What follows the shown rows before the table is expanded.
    QWidget* lastShown = table->row(9)->fields().back();
    lastShown->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lastShown, Qt::Key_Tab);
    // Remembered by pointer, without naming it, so that the walk after expanding must end on this
    // very widget.
    QWidget* afterRows = QApplication::focusWidget();
    QVERIFY(afterRows && afterRows != lastShown);

    QTest::mouseClick(testing::named<ui::ExpandButton>(*table, "periodesEtendre"), Qt::LeftButton);
    QCOMPARE(table->shownRows(), 20);
    // From the tenth row's last field: the new rows field by field, then what followed the rows.
    QList<QWidget*> expected;
    // Ten rows were shown and ten more are now, rows 10 to 19. By default Qt puts a widget in the
    // tab chain in order of creation, so rows made late would come after the controls below them
    // unless placed.
    for (int i = 10; i < 20; ++i) {
        for (ui::PeriodeField* field : table->row(i)->fields())
            expected << field;
    }
    expected << afterRows;
    // The click on the expand button may have moved the focus, so the walk gets its starting point
    // again.
    lastShown->setFocus(Qt::TabFocusReason);
    QList<QWidget*> walk;
    for (qsizetype step = 0; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walk << QApplication::focusWidget();
    }
    QCOMPARE(walk, expected);
}

// The columns "from" and "to" are positions counted from 0 among four cases, and "count" is the
// number open afterwards.
void TestShellHeader::workspaceShortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("count");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The new case goes to the end, at position 4, though the second one was active.
    QTest::newRow("Ctrl+T opens a case") << int(Qt::Key_T) << ctrl << 1 << 4 << 5;
    QTest::newRow("Ctrl+Tab next") << int(Qt::Key_Tab) << ctrl << 1 << 2 << 4;
    QTest::newRow("Ctrl+Tab after the last") << int(Qt::Key_Tab) << ctrl << 3 << 0 << 4;
    QTest::newRow("Ctrl+Shift+Tab previous") << int(Qt::Key_Backtab) << ctrlShift << 2 << 1 << 4;
    QTest::newRow("Ctrl+Shift+Tab before the first")
        << int(Qt::Key_Backtab) << ctrlShift << 0 << 3 << 4;
    QTest::newRow("Ctrl+2") << int(Qt::Key_2) << ctrl << 0 << 1 << 4;
    QTest::newRow("Ctrl+9 the last") << int(Qt::Key_9) << ctrl << 0 << 3 << 4;
    // With no fifth case the key does nothing: the active one stays at position 2 instead of
    // falling to the last.
    QTest::newRow("Ctrl+5 of four") << int(Qt::Key_5) << ctrl << 2 << 2 << 4;
}

void TestShellHeader::workspaceShortcuts() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, count);
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(4, from);
    // From a field of the case: the shortcuts belong to the whole window.
    shell.find<QWidget>("champDateEffet")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(window.manager().count(), count);
    QCOMPARE(activePosition(window), to);
}

void TestShellHeader::closeShortcutGoesThroughTheCloseFlow_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("unsaved: asked first") << true;
    QTest::newRow("saved: closed at once") << false;
}

void TestShellHeader::closeShortcutGoesThroughTheCloseFlow() {
    QFETCH(bool, unsaved);
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(2, 1);
    store::WorkspaceManager& manager = window.manager();
    store::WorkspaceRecord* ws = manager.getWs(QStringLiteral("ws_2"));
    manager.loadByRef(ws, QStringLiteral("AB123"));
    if (unsaved) {
        ws->data[store::workspaceKeys::commentaire] = "à rappeler";
        manager.markDirtyDebounced(ws);
    }
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    // Looked up by id again, since ws may point to a deleted record once the case is closed.
    QCOMPARE(manager.getWs(QStringLiteral("ws_2")) != nullptr, unsaved);
    // Both checks turn on unsaved: an unsaved case stays open with a request pending, a saved one
    // is gone and has left no request.
    QCOMPARE(window.actionRequests().action().has_value(), unsaved);
    if (unsaved) {
        QCOMPARE(window.actionRequests().action()->wsId, QStringLiteral("ws_2"));
        QVERIFY(shell.find<QWidget>("wsActionModal")->isVisible());
    }
}

void TestShellHeader::referenceShortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("F6") << int(Qt::Key_F6) << Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestShellHeader::referenceShortcuts() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(2, 1);
    window.manager().loadByRef(window.manager().activeWs(), QStringLiteral("AB123"));
    // The focus starts outside the case, so finding it in the reference field is due to the
    // shortcut.
    shell.find<QWidget>("themeToggle")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, static_cast<Qt::Key>(key), modifiers);
    auto* reference = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(reference);
    QCOMPARE(reference->objectName(), QStringLiteral("champReference"));
    QVERIFY(window.content().panel()->isAncestorOf(reference));
    // Ready to be typed over.
    QCOMPARE(reference->selectedText(), QStringLiteral("AB123"));
}

void TestShellHeader::tooltipsNameTheShortcuts() {
    ShellFixture shell;
    app::MainWindow& window = shell.startWithWorkspaces(2, 1);
    auto* tabs = shell.find<ui::WorkspaceTabs>("workspaceTabs");
    QCOMPARE(tabs->addButton()->toolTip(), QStringLiteral("Nouvel espace de travail (Ctrl+T)"));
    // Ctrl+W closes the active case, here ws_2, so its close button names the key and the one of
    // ws_1 does not.
    QCOMPARE(tabs->tab(QStringLiteral("ws_2"))->closeButton()->toolTip(),
             QStringLiteral("Fermer (Ctrl+W)"));
    QCOMPARE(tabs->tab(QStringLiteral("ws_1"))->closeButton()->toolTip(), QStringLiteral("Fermer"));
    QCOMPARE(
        window.content().panel()->findChild<QWidget*>(QStringLiteral("champReference"))->toolTip(),
        QStringLiteral("Référence contrat ou immat. (Ctrl+L)"));
}

QTEST_MAIN(TestShellHeader)
#include "tst_shell_header.moc"
