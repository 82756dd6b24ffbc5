#include "PeriodesTableHarness.h"
#include "ui/workspace/WorkspaceBody.h"
#include "ui/workspace/WorkspacePanel.h"
#include "ui/workspace/WorkspacePanels.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::testing;
using store::SaveState;
using store::WorkspaceRecord;

// The period table in the middle column of a case panel, counting months with the configured
// remainder threshold.
class TestPeriodesPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tableFillsMiddleColumn();
};

void TestPeriodesPanel::tableFillsMiddleColumn() {
    PeriodesFixture f;
    WorkspaceRecord* ws = f.caseWithRef(
        u"AB123"_s, Json{{"periodes", Json::array({ligne("01/01/2024", "15/01/2024", "A")})}});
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
    QVERIFY(panel && panel->isBodyShown());
    auto* table =
        qobject_cast<ui::PeriodesTable*>(panel->body()->content(ui::WorkspaceBody::Periodes));
    QVERIFY(table);
    QCOMPARE(table->wsId(), ws->id);

    // 14 remaining days: no month with the default threshold of 15, one with 14.
    auto* mois = table->row(0)->findChild<QLabel*>(u"periodeMois"_s);
    QCOMPARE(mois->text(), u"0"_s);
    QVERIFY(f.stores().config().saveModule("ravelune", Json{{"frise", {{"reliquat_jours", 14}}}}));
    QCOMPARE(mois->text(), u"1"_s);

    // A date typed in the panel's table is saved at once.
    auto* fin = table->row(0)->findChild<ui::PeriodeField*>(u"fin"_s);
    PeriodesTableHarness::typeAndLeave(fin, u"010224"_s);
    QCOMPARE(ws->saveState, SaveState::Saved);
    QCOMPARE(QString::fromStdString(
                 f.contrat(u"AB123"_s)["data"]["periodes"][0]["fin"].get<std::string>()),
             u"01/02/2024"_s);
    QCOMPARE(mois->text(), u"1"_s);
}

QTEST_MAIN(TestPeriodesPanel)
#include "tst_periodes_panel.moc"
