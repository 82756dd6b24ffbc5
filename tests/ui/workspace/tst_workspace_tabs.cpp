/*
 * Checks the workspace tab bar against the workspace manager, on a screen fixture that every test
 * except the dot colour one builds afresh. A test changes cases through the manager or by clicking
 * the bar, then reads the effect on the other side: tab texts, tooltips, highlight and dialog, or
 * the manager's count and active id. The fixture starts with one empty case, so the expected
 * counts include it. A workspace id ties a record to its tab and stays the same when a reference
 * is loaded into the case, which lets the tests look tabs up again after a change.
 */
#include "WorkspaceScreenFixture.h"
#include "ui/appearance/IconButton.h"
#include "ui/common/PillHighlight.h"
#include "ui/common/WorkspaceShortcuts.h"
#include "ui/workspace/WorkspaceTab.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>

using namespace ravelune;
using store::SaveState;
using testing::WorkspaceScreenFixture;
using ui::Token;

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test of its own: it fills the table of rows for the slot with the same name.
class TestWorkspaceTabs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and sends QStandardPaths to its test locations, so that nothing
    // here reads or writes the user's own settings and data folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void oneTabPerWorkspaceInOrder();
    void tabShortcutDigits_data();
    void tabShortcutDigits();
    void saveDots_data();
    void saveDots();
    void onlyTheErrorDotPulses();
    void activeTabIsHighlighted();
    void crossRequestsCloseWithoutActivating();
    void newTabPopsIn();
    void plusIsDimmedAtTenWorkspaces();
    void cleanButtonOnlyWithSeveralWorkspaces();
    void cleanUpClosesSafeWorkspacesThenAsks();
    void cleanUpWithNothingUnsavedAsksNothing();
    void narrowBarKeepsTheStartOfEachText();
};

void TestWorkspaceTabs::oneTabPerWorkspaceInOrder() {
    WorkspaceScreenFixture screen;
    // Given in lower case on purpose: the tab is expected to show AB-123-CD further down.
    screen.workspaceWithRef(QStringLiteral("ab-123-cd"));
    screen.localWorkspace();
    // Taken after both additions, because the vector is a snapshot: the fixture's first case, the
    // one with a reference, then the local one.
    const std::vector<store::WorkspaceRecord*> workspaces = screen.manager.workspaces();
    QCOMPARE(workspaces.size(), std::size_t(3));
    const QList<ui::WorkspaceTab*> tabs = screen.tabs->findChildren<ui::WorkspaceTab*>();
    // Counts the tab widgets themselves, so a leftover or doubled tab fails here even though a
    // lookup by id would still succeed.
    QCOMPARE(tabs.size(), 3);
    // Left to right in the manager's order, then "+".
    int previousRight = -1;
    int digit = 0;
    for (const store::WorkspaceRecord* ws : workspaces) {
        ui::WorkspaceTab* tab = screen.tabs->tab(ws->id);
        QVERIFY(tab);
        // QRect::right() is x + width - 1, so a tab that touches its neighbour still passes and
        // one that overlaps it by a pixel fails. Starting from -1 lets the first tab sit at x = 0.
        QVERIFY(tab->x() > previousRight);
        previousRight = tab->geometry().right();
        QCOMPARE(tab->height(), 30);
        // Its title, then the shortcut that reaches it; the active case's cross names Ctrl+W.
        QCOMPARE(tab->toolTip(), tab->text() + QStringLiteral(" (Ctrl+%1)").arg(++digit));
        QCOMPARE(tab->closeButton()->toolTip(),
                 tab->isActive() ? QStringLiteral("Fermer (Ctrl+W)") : QStringLiteral("Fermer"));
    }
    QVERIFY(screen.tabs->addButton()->x() > previousRight);
    QCOMPARE(screen.tabs->tab(workspaces[0]->id)->text(), QStringLiteral("Nouveau"));
    QCOMPARE(screen.tabs->tab(workspaces[1]->id)->text(), QStringLiteral("AB-123-CD"));
    QCOMPARE(screen.tabs->tab(workspaces[2]->id)->text(), QStringLiteral("Nouveau"));

    // A reference typed later renames the tab.
    screen.manager.loadByRef(workspaces[2], QStringLiteral("mot-42"));
    // The same id is looked up again: loading a reference must change the text of the existing
    // tab, in capitals here too.
    QCOMPARE(screen.tabs->tab(workspaces[2]->id)->text(), QStringLiteral("MOT-42"));
}

// Entry i of "digits" is the digit expected for the tab at position i. With ten tabs, position 8
// has no shortcut and position 9 takes Ctrl+9, since 9 stands for the last tab rather than the
// ninth.
void TestWorkspaceTabs::tabShortcutDigits_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("digits"); // 0: no shortcut
    QTest::newRow("three") << 3 << QList<int>{1, 2, 3};
    QTest::newRow("nine: the ninth is also the last") << 9 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("ten: Ctrl+9 is the last") << 10 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 9};
}

void TestWorkspaceTabs::tabShortcutDigits() {
    QFETCH(int, count);
    QFETCH(QList<int>, digits);
    WorkspaceScreenFixture screen;
    // Tops up from the case the fixture already holds, so "count" is the total and not the number
    // added.
    while (screen.manager.count() < count)
        screen.manager.wsAdd();
    const std::vector<store::WorkspaceRecord*> workspaces = screen.manager.workspaces();
    for (int i = 0; i < count; ++i) {
        const ui::WorkspaceTab* tab = screen.tabs->tab(workspaces[static_cast<std::size_t>(i)]->id);
        const int digit = digits[i];
        QCOMPARE(tab->toolTip(), digit ? QStringLiteral("Nouveau (Ctrl+%1)").arg(digit)
                                       : QStringLiteral("Nouveau"));
        // The reverse lookup has to agree with the tooltip. Digit 9 gives position 8 among nine
        // tabs and position 9 among ten; digit 0 gives no position, which value_or turns into -1.
        QCOMPARE(ui::workspaceShortcuts::positionFor(digit, count).value_or(-1), digit ? i : -1);
    }
}

// Pairs each save state with the palette token its dot takes and the opacity expected. The empty
// state is the one row that is not opaque: 255 x 0.35 = 89.25, stored as 89.
void TestWorkspaceTabs::saveDots_data() {
    QTest::addColumn<SaveState>("state");
    QTest::addColumn<Token>("token");
    QTest::addColumn<int>("alpha");
    QTest::newRow("empty") << SaveState::Empty << Token::Muted << 89; // 255 x 0.35
    QTest::newRow("loading") << SaveState::Loading << Token::Accent << 255;
    QTest::newRow("saved") << SaveState::Saved << Token::Green << 255;
    QTest::newRow("dirty") << SaveState::Dirty << Token::Amber << 255;
    QTest::newRow("local") << SaveState::Local << Token::PinkLight << 255;
    QTest::newRow("error") << SaveState::Error << Token::Red << 255;
}

// Needs no screen: the colour is computed from the state and the palette alone, with an in-memory
// store behind the appearance.
void TestWorkspaceTabs::saveDots() {
    QFETCH(SaveState, state);
    QFETCH(Token, token);
    QFETCH(int, alpha);
    testing::MemoryStores memory;
    ui::Appearance appearance(memory.kv());
    appearance.init();
    const QColor dot = ui::saveDotColour(state, appearance.tokens());
    // QColor::rgb() reports an opaque value whatever the alpha, so the tint is compared here and
    // the opacity apart, on the next line. Comparing whole colours would fail on the empty state.
    QCOMPARE(dot.rgb(), appearance.color(token).rgb());
    QCOMPARE(dot.alpha(), alpha);
    // Pins the local colour to a literal, so a change of the palette entry itself is noticed; the
    // comparison by token above would follow such a change.
    QCOMPARE(ui::saveDotColour(SaveState::Local, appearance.tokens()).name(),
             QStringLiteral("#f472b6"));
}

// Follows one tab through a failed save and its retry. The fixture's timers are moved forward by
// hand, so the five seconds pass without waiting.
void TestWorkspaceTabs::onlyTheErrorDotPulses() {
    WorkspaceScreenFixture screen;
    store::WorkspaceRecord* failing = screen.errorWorkspace(QStringLiteral("ER-404-OR"));
    ui::WorkspaceTab* tab = screen.tabs->tab(failing->id);
    QCOMPARE(tab->saveState(), SaveState::Error);
    QVERIFY(tab->isPulsing());
    // The retry kSaveRetryMs later succeeds: the dot stops pulsing and turns green.
    screen.memory.timers().advance(5000);
    QCOMPARE(tab->saveState(), SaveState::Saved);
    QVERIFY(!tab->isPulsing());
}

void TestWorkspaceTabs::activeTabIsHighlighted() {
    WorkspaceScreenFixture screen;
    const QString first = screen.manager.activeWsId();
    // Opening a case with a reference also makes it the active one, which the checks below rely
    // on.
    const QString second = screen.workspaceWithRef(QStringLiteral("AB-123-CD"))->id;
    QCoreApplication::processEvents(); // the highlight measures after the layout settles
    ui::WorkspaceTab* active = screen.tabs->tab(second);
    QVERIFY(active->isActive());
    QVERIFY(active->labelFont().bold());
    QVERIFY(!screen.tabs->tab(first)->isActive());
    // The highlight and the tab share the bar's coordinates, so their rectangles can be compared
    // directly.
    QCOMPARE(screen.tabs->highlight()->target(), active->geometry());
    QVERIFY(screen.tabs->highlight()->isVisible());

    screen.pointerClick(screen.tabs->tab(first));
    QCOMPARE(screen.manager.activeWsId(), first);
    QCoreApplication::processEvents();
    const ui::PillHighlight* pill = screen.tabs->highlight();
    // target() is already the destination while the slide is still running, so this holds without
    // waiting for the animation to end.
    QCOMPARE(pill->target(), screen.tabs->tab(first)->geometry());
    // It slides there in PillHighlight::kSlideMs with a slight overshoot.
    QCOMPARE(pill->animation().state(), QAbstractAnimation::Running);
    QCOMPARE(pill->animation().duration(), 380);
    QCOMPARE(pill->animation().easingCurve().type(), QEasingCurve::OutBack);
    QCOMPARE(pill->animation().endValue().toRect(), screen.tabs->tab(first)->geometry());

    // The helper serves any bar: an underline keeps the left offset and width.
    const ui::UnderlineStyle underline = ui::SlidingPill(screen.tabs).underlineStyle();
    QVERIFY(underline.visible);
    QCOMPARE(underline.left, screen.tabs->tab(first)->x());
    QCOMPARE(underline.width, screen.tabs->tab(first)->width());
}

// The second case has unsaved input, so its cross must lead to a question. The bar only emits the
// id to close; the dialog that appears shows that the screen acted on it.
void TestWorkspaceTabs::crossRequestsCloseWithoutActivating() {
    WorkspaceScreenFixture screen;
    const QString first = screen.manager.activeWsId();
    const QString second =
        screen.dirtyWorkspace(QStringLiteral("AB-123-CD"), QStringLiteral("n"))->id;
    // Brings the first case back to the front, so that the cross clicked belongs to an inactive
    // tab and a wrong activation would show.
    screen.manager.activate(first);
    QSignalSpy requested(screen.tabs, &ui::WorkspaceTabs::closeRequested);
    screen.pointerClick(screen.tabs->tab(second)->closeButton());
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), second);
    QCOMPARE(screen.manager.activeWsId(), first);
    QVERIFY(screen.modal->isVisible());
}

// Only a case added while the bar is shown counts as new; the one present from the start must not
// animate.
void TestWorkspaceTabs::newTabPopsIn() {
    WorkspaceScreenFixture screen;
    const QString restored = screen.manager.activeWsId();
    QVERIFY(!screen.tabs->isNew(restored));
    screen.pointerClick(screen.tabs->addButton());
    QCOMPARE(screen.manager.count(), 2);
    const QString added = screen.manager.activeWsId();
    QVERIFY(screen.tabs->isNew(added));
    // Read straight after the click, while the entry animation has not yet reached its final scale
    // of 1.0.
    QVERIFY(screen.tabs->tab(added)->pop() < 1.0);
    QCOMPARE(screen.tabs->addButton()->toolTip(), QStringLiteral("Nouvel espace de travail"));
    QCOMPARE(screen.tabs->addButton()->size(), QSize(28, 28));
}

void TestWorkspaceTabs::plusIsDimmedAtTenWorkspaces() {
    WorkspaceScreenFixture screen;
    // The count is read before each case is added, so the references differ: REF-1 up to REF-8,
    // which makes nine cases with the first one.
    while (screen.manager.count() < 9)
        screen.workspaceWithRef(QStringLiteral("REF-%1").arg(screen.manager.count()));
    ui::IconButton* plus = screen.tabs->addButton();
    QVERIFY(!plus->isDimmed());
    screen.pointerClick(plus);
    QCOMPARE(screen.manager.count(), 10);
    // Dimmed does not mean disabled: the button ignores a click below, yet still takes the focus
    // and the Space key.
    QVERIFY(plus->isDimmed());

    const QString active = screen.manager.activeWsId();
    screen.pointerClick(plus);
    QCOMPARE(screen.manager.count(), 10);
    QCOMPARE(screen.manager.activeWsId(), active);

    // From the keyboard it still opens a case; the manager makes room by evicting one.
    plus->setFocus();
    QTest::keyClick(plus, Qt::Key_Space);
    QCOMPARE(screen.manager.count(), 10);
    // The count alone could not tell an ignored key from a replacement; the changed active id
    // proves that a new case was opened.
    QVERIFY(screen.manager.activeWsId() != active);
}

void TestWorkspaceTabs::cleanButtonOnlyWithSeveralWorkspaces() {
    WorkspaceScreenFixture screen;
    ui::IconButton* clean = testing::named<ui::IconButton>(*screen.tabs, "cleanWorkspaces");
    QVERIFY(clean->isHidden());
    screen.manager.wsAdd();
    QVERIFY(clean->isVisible());
    QCOMPARE(clean->toolTip(),
             QStringLiteral("Nettoyer les espaces (ferme les dossiers vides ou déjà enregistrés)"));
    QCOMPARE(clean->accessibleName(), QStringLiteral("Nettoyer les espaces de travail"));
    QCOMPARE(clean->size(), QSize(28, 28));
}

// Cleaning goes in two steps. The saved case and the empty one close at once; the local case,
// whose input exists nowhere else, waits for the confirmation, and the active case stays
// throughout.
void TestWorkspaceTabs::cleanUpClosesSafeWorkspacesThenAsks() {
    WorkspaceScreenFixture screen;
    const QString saved = screen.workspaceWithRef(QStringLiteral("AB-123-CD"))->id;
    const QString local = screen.localWorkspace()->id;
    const QString active = screen.manager.wsAdd()->id;
    screen.manager.loadByRef(screen.manager.activeWs(), QStringLiteral("ZZ-999-ZZ"));
    // The first, empty "Nouveau" goes as well: four cases, the active one among them.
    QCOMPARE(screen.manager.count(), 4);

    screen.pointerClick(testing::named<ui::IconButton>(*screen.tabs, "cleanWorkspaces"));
    QCOMPARE(screen.manager.getWs(saved), nullptr);
    QVERIFY(screen.manager.getWs(local));
    // Four cases less the saved and the empty one leave two: the local case and the active one.
    QCOMPARE(screen.manager.count(), 2);
    QVERIFY(screen.confirm.ouvert());
    QCOMPARE(screen.confirm.opts().message,
             QStringLiteral("1 espace contient une saisie non sauvegardée, dont 1 affaire(s) "
                            "nouvelle(s) locale(s) qui seront perdues définitivement. Les dossiers "
                            "avec référence seront sauvegardés avant fermeture."));
    QCOMPARE(screen.button("confirmAccept")->text(), QStringLiteral("Fermer quand même"));

    screen.pointerClick(screen.button("confirmAccept"));
    QCOMPARE(screen.manager.getWs(local), nullptr);
    QCOMPARE(screen.manager.count(), 1);
    QCOMPARE(screen.manager.activeWsId(), active);
    // One case is left, so the button that needs several hides again.
    QVERIFY(testing::named<ui::IconButton>(*screen.tabs, "cleanWorkspaces")->isHidden());
}

void TestWorkspaceTabs::cleanUpWithNothingUnsavedAsksNothing() {
    WorkspaceScreenFixture screen;
    screen.workspaceWithRef(QStringLiteral("AB-123-CD"));
    screen.manager.wsAdd();
    // Called directly rather than through the button: what matters here is that neither the
    // confirmation nor its dialog opens when no input would be lost.
    screen.tabs->cleanUp();
    QCOMPARE(screen.manager.count(), 1);
    QVERIFY(!screen.confirm.ouvert());
    QVERIFY(screen.dialog->isHidden());
}

void TestWorkspaceTabs::narrowBarKeepsTheStartOfEachText() {
    WorkspaceScreenFixture screen;
    // Ten cases with references, as a busy morning leaves them.
    for (int i = 1; i < 10; ++i)
        screen.workspaceWithRef(QStringLiteral("%1MIA45%2").arg(800 + i).arg(10 + i));
    // The first case has no reference yet, so it gets one here; all ten texts are then ten
    // characters long, such as 801MIA4511.
    screen.manager.loadByRef(screen.manager.workspaces().front(), QStringLiteral("810MIA4521"));
    // About the room the tabs have beside the tools in the least window.
    screen.window.resize(820, 700);
    // Delivers the pending layout requests at once, so the tab widths read below are those of the
    // resized window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QString active = screen.manager.activeWsId();
    int right = 0;
    for (const store::WorkspaceRecord* ws : screen.manager.workspaces()) {
        ui::WorkspaceTab* tab = screen.tabs->tab(ws->id);
        // The start of the reference and the ellipsis, at least.
        const QString shown = tab->shownText();
        // A text is either whole or cut with an ellipsis after at least three characters of the
        // reference: "801…" has size 4 and passes, "80…" does not. chopped(1) removes the ellipsis
        // before the comparison with the reference.
        QVERIFY2(shown == ws->ref || (shown.size() >= 4 && shown.endsWith(QChar(0x2026)) &&
                                      ws->ref.startsWith(shown.chopped(1))),
                 qPrintable(shown));
        // Only the active tab keeps the room of its cross.
        QCOMPARE(tab->closeButton()->isVisible(), ws->id == active);
        right = tab->geometry().right();
    }
    // After the loop "right" is the edge of the last tab, so this and the next check show that the
    // tabs leave room for both buttons inside the bar.
    QVERIFY(screen.tabs->addButton()->x() > right);
    QVERIFY(testing::named<ui::IconButton>(*screen.tabs, "cleanWorkspaces")->geometry().right() <
            screen.tabs->width());

    // Under the pointer, a tab shows its cross over the end of its text.
    ui::WorkspaceTab* other = screen.tabs->tab(screen.manager.workspaces().front()->id);
    QVERIFY(!other->isActive());
    // The enter and leave events are sent by hand and handled before sendEvent returns, so the
    // result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(other, &enter);
    QVERIFY(other->closeButton()->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(other, &leave);
    QVERIFY(!other->closeButton()->isVisible());
}

// Provides the QApplication that widgets need. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWorkspaceTabs)
#include "tst_workspace_tabs.moc"
