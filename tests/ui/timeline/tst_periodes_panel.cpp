/*
 * Places the period table inside a complete case panel and checks what depends on that setting:
 * the live remainder threshold, saving from the embedded table, scrolling at natural height, and
 * the expand button in the narrowest column. The first test assembles the panel step by step,
 * while the others use PanelWindow, which adds the application style sheet because they measure
 * sizes. All of them need an active window before they move the focus or read geometry.
 */
#include "PeriodesTableFixture.h"
#include "rules/PeriodesLignes.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/PanelStyle.h"
#include "ui/workspace/LargeursColonnes.h"
#include "ui/workspace/WorkspaceBody.h"
#include "ui/workspace/WorkspacePanel.h"
#include "ui/workspace/WorkspacePanels.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using store::SaveState;
using store::WorkspaceRecord;

namespace {

// A case panel in a shown, active window, as the shell holds it.
struct PanelWindow {
    // The style sheet is set on the window before the panel is built in it, and the panel gets its
    // size before the window is shown, so what the tests measure is already styled and laid out.
    PanelWindow(PeriodesFixture& f, WorkspaceRecord& ws, QSize size)
        : appearance(f.stores().kv()),
          panels(appearance, f.manager(), f.stores(), [](const QString&) {}) {
        // The tokens used for the style sheet are read after init().
        appearance.init();
        window.setObjectName(u"shellRoot"_s);
        window.setStyleSheet(ui::buildStyleSheet(appearance.tokens()) +
                             ui::panelRulesForWindow(appearance.tokens()));
        window.resize(size);
        panel = qobject_cast<ui::WorkspacePanel*>(panels.build(ws, &window));
        panel->resize(window.size());
        window.show();
        window.activateWindow();
        // Kept for the test to check: a failing QVERIFY here would only leave the constructor, not
        // the test.
        active = QTest::qWaitForWindowActive(&window);
    }
    // Runs before the members are destroyed, so the panel goes while the window, the panels and
    // the appearance still exist. A deleted QObject leaves its parent, so the window does not
    // delete it again.
    ~PanelWindow() { delete panel; }

    ui::PeriodesTable* table() const {
        return qobject_cast<ui::PeriodesTable*>(
            panel->body()->content(ui::WorkspaceBody::Periodes));
    }

    // Must be declared before panels: members are initialised in declaration order, and the
    // constructor of panels receives this one.
    ui::Appearance appearance;
    ui::WorkspacePanels panels;
    QWidget window;
    ui::WorkspacePanel* panel = nullptr;
    bool active = false;
};

} // namespace

// The period table in the middle column of a case panel, counting months with the configured
// remainder threshold.
class TestPeriodesPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tableFillsMiddleColumn();
    void noScrollBarAtNaturalHeight_data();
    void noScrollBarAtNaturalHeight();
    void expandTextFitsNarrowestColumn();
};

void TestPeriodesPanel::tableFillsMiddleColumn() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(
        u"AB123"_s, Json{{store::workspaceKeys::periodes,
                          Json::array({ligne("01/01/2024", "15/01/2024", "A")})}});
    ui::Appearance appearance(f.stores().kv());
    appearance.init();
    ui::WorkspacePanels panels(appearance, f.manager(), f.stores(), [](const QString&) {});
    QWidget window;
    window.resize(1400, 800);
    QWidget* panelWidget = panels.build(*ws, &window);
    panelWidget->resize(window.size());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto* panel = qobject_cast<ui::WorkspacePanel*>(panelWidget);
    // A failed cast gives null, so the pointer is tested before the body is asked for.
    QVERIFY(panel && panel->isBodyShown());
    auto* table =
        qobject_cast<ui::PeriodesTable*>(panel->body()->content(ui::WorkspaceBody::Periodes));
    QVERIFY(table);
    QCOMPARE(table->wsId(), ws->id);

    // 14 remaining days: no month with the default threshold of 15, one with 14.
    ui::PeriodeRow* row = table->row(0);
    QCOMPARE(row->moisText(), u"0"_s);
    // Nothing touches the table between the two readings: saving the configuration alone must
    // change the count of the row already open.
    QVERIFY(f.stores().config().saveModule("ravelune", Json{{"frise", {{"reliquat_jours", 14}}}}));
    QCOMPARE(row->moisText(), u"1"_s);

    // A date typed in the panel's table is saved at once.
    ui::PeriodeField* fin = table->row(0)->field(rules::periodes::Champ::Fin);
    PeriodesTableFixture::typeAndLeave(fin, u"010224"_s);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(
        QString::fromStdString(
            f.contrat(u"AB123"_s)["data"][store::workspaceKeys::periodes][0][rules::periodes::FIN]
                .get<std::string>()),
        u"01/02/2024"_s);
    // 01/01/2024 to 01/02/2024 is exactly one month, so the count no longer depends on the
    // remainder threshold.
    QCOMPARE(row->moisText(), u"1"_s);
}

void TestPeriodesPanel::noScrollBarAtNaturalHeight_data() {
    QTest::addColumn<bool>("expanded");
    QTest::newRow("10 rows") << false;
    QTest::newRow("20 rows") << true;
}

void TestPeriodesPanel::noScrollBarAtNaturalHeight() {
    QFETCH(bool, expanded);
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(
        u"AB123"_s,
        Json{{store::workspaceKeys::periodes, Json::array({ligne("01/01/2020", "", "A")})},
             {store::workspaceKeys::periodesExpanded, expanded}});
    // The window is 1000 px high, so that twenty rows also have a chance to fit without scrolling.
    PanelWindow shown(f, *ws, QSize(1400, 1000));
    QVERIFY(shown.active);
    ui::PeriodesTable* table = shown.table();
    // Two nested scroll areas could show a bar: the one around the rows and the one around the
    // whole column.
    auto* rows = table->findChild<QScrollArea*>(u"periodesCorps"_s);
    auto* column = testing::named<QScrollArea>(
        *shown.panel->body()->column(ui::WorkspaceBody::Periodes), "zoneColonne");
    // The card is as tall as the table asks: neither the rows nor the column scroll.
    QCOMPARE(table->height(), table->heightForWidth(table->width()));
    QVERIFY(!rows->verticalScrollBar()->isVisible());
    QVERIFY(!column->verticalScrollBar()->isVisible());
    // Going down the rows moves nothing.
    table->row(table->shownRows() - 3)
        ->field(rules::periodes::Champ::Debut)
        ->setFocus(Qt::TabFocusReason);
    // The focus went to row 7 of 10 or row 17 of 20. A scroll area that had to bring it into view
    // would no longer be at 0.
    QCOMPARE(rows->verticalScrollBar()->value(), 0);
    QCOMPARE(column->verticalScrollBar()->value(), 0);
}

void TestPeriodesPanel::expandTextFitsNarrowestColumn() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.workspaceWithRef(u"AB123"_s, Json::object());
    PanelWindow shown(f, *ws, QSize(1400, 600));
    QVERIFY(shown.active);
    // The table's separator dragged far to the left: the column stops at its 230 px.
    ui::WorkspaceBody* body = shown.panel->body();
    ui::LargeursColonnes& largeurs = shown.panels.largeurs();
    // The drag starts at x = 2000 and is followed to 0, a much longer way than the column can
    // shrink, so it ends at the minimum width.
    QVERIFY(largeurs.demarrerRedim(ui::SeparatorKey::Table, Qt::LeftButton, 2000,
                                   body->pixelsPerUnit()));
    largeurs.followResize(0);
    largeurs.endResize();
    QCOMPARE(body->column(ui::WorkspaceBody::Periodes)->width(), 230);

    ui::ExpandButton* expand = testing::named<ui::ExpandButton>(*shown.table(), "periodesEtendre");
    // The text is checked in full first, so that the button cannot pass the width test with a
    // shortened label.
    QCOMPARE(expand->text(), u"Étendre (10 → 20 lignes)"_s);
    // The whole text and its chevron inside the button, the button inside what the card shows.
    QVERIFY(expand->width() >= expand->sizeHint().width());
    // Both rectangles are now in the column's coordinates, so a button wide enough for its text
    // but reaching past the 230 px still fails.
    const QRect inCard = QRect(
        expand->mapTo(body->column(ui::WorkspaceBody::Periodes), QPoint(0, 0)), expand->size());
    QVERIFY2(body->column(ui::WorkspaceBody::Periodes)->rect().contains(inCard),
             qPrintable(QStringLiteral("%1 + %2").arg(inCard.x()).arg(inCard.width())));
}

QTEST_MAIN(TestPeriodesPanel)
#include "tst_periodes_panel.moc"
