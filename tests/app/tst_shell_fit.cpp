#include "OpenWorkspaceEntry.h"
#include "ShellFixture.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/IconButton.h"
#include "ui/common/PillHighlight.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodesTable.h"
#include "ui/workspace/WorkspaceBody.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"

#include <QDir>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>

using namespace ravelune;
using testing::ShellFixture;
using ui::WorkspaceBody;

namespace {

// The scrolling area of a column: the timeline column is one, the others hold one in their card.
QScrollArea* scrollAreaOf(const WorkspaceBody& body, WorkspaceBody::Column column) {
    QWidget* frame = body.column(column);
    if (auto* area = qobject_cast<QScrollArea*>(frame))
        return area;
    return testing::named<QScrollArea>(*frame, "zoneColonne");
}

// A busy case: two plates, a motorcycle row, gaps inside the window (one of them long enough to
// cost the bonus), claims on both histories, a long label.
const char kFullWorkspace[] = R"({"periodes":[
  {"type":"auto","debut":"01/01/2018","fin":"31/12/2020","echeance":"01/01","immat":"AB-123-CD",
   "indicatif":"Mutuelle Poitiers"},
  {"type":"auto","debut":"15/03/2021","fin":"14/03/2022","echeance":"15/03","immat":"EF-456-GH",
   "indicatif":"Assur Ouest"},
  {"type":"moto","debut":"01/06/2021","fin":"31/05/2022","echeance":"01/06","immat":"",
   "indicatif":"Moto club"}],
 "corrections":{"immatriculation":"AB-123-CD","nom_cg":"Dupont-Lefèvre Hélène",
  "mode_financement":"Leasing","usage_vehicule":"Professionnel","date_permis":"01/06/2010",
  "date_permis_auto":"01/06/2010","crm_declare":"0.50","nom_souscripteur":"Dupont-Lefèvre Hélène",
  "sinistres_saisis":[{"type":"Matériel","date":"10/03/2021","resp":"100%"},
   {"type":"Corporel","date":"05/09/2019","resp":"50%"},
   {"type":"Bris de glace","date":"","resp":null,"retire":true}],
  "sinistres_saisis_moto":[{"type":"Corporel","date":"15/07/2021","resp":"50%"}]}})";

const char* const kReferences[] = {"810MIA4521", "AB-123-CD", "GH-456-JK",  "MOT-0042",
                                   "ZX-998-QA",  "TT-404-NF", "922KLM0031", "CD-777-EE",
                                   "PQ-310-RS",  "450BRE1187"};

// Ten cases open, the first active and holding a full case.
app::MainWindow& startWithTenWorkspaces(ShellFixture& shell, bool dark) {
    const qint64 now = shell.memory.clock().nowMs();
    Json workspaces = Json::array();
    for (int i = 0; i < 10; ++i) {
        const std::string id = "ws_" + std::to_string(i + 1);
        workspaces.push_back(
            testing::openWorkspaceEntry(id, kReferences[i], now - (10 - i) * 60000));
    }
    shell.storeOpenWorkspaces(
        Json{{"counter", 10}, {"activeId", "ws_1"}, {"workspaces", workspaces}});
    if (dark)
        shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    store::WorkspaceRecord* ws = manager.activeWs();
    ws->data = *parseJson(kFullWorkspace);
    ws->dateEffet = rules::DateCivile{2024, 9, 1};
    manager.markDirty(ws);
    // The strips grown and the counts climbed.
    shell.memory.timers().advance(2000);
    return window;
}

void settle(QWidget& window, QSize size) {
    window.resize(size);
    for (int round = 0; round < 3; ++round) {
        // Each level of layouts asks the next one up in an event of its own.
        for (int level = 0; level < 8; ++level)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // What the case's first build left (a card and its shadow) goes as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The window as it shows, written to RAVELUNE_GRAB_DIR when it is set, for a look.
void grab(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR");
    if (!dir.isEmpty())
        QVERIFY(window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
}

// The visible descendants of `root` whose right edge passes the right edge of `column`.
QStringList pastTheRightEdge(const QWidget* column, const QWidget* root) {
    QStringList found;
    const int edge = column->width();
    for (const QWidget* child : root->findChildren<QWidget*>()) {
        // A card's shadow spreads past the card by its blur, by design.
        if (!child->isVisibleTo(column) || child->width() <= 0 ||
            child->inherits("ravelune::ui::CardShadow"))
            continue;
        const int right = child->mapTo(column, QPoint(child->width(), 0)).x();
        if (right > edge)
            found << QStringLiteral("%1 (%2) ends at %3 of %4")
                         .arg(child->objectName(), QLatin1String(child->metaObject()->className()))
                         .arg(right)
                         .arg(edge);
    }
    return found;
}

WorkspaceBody* body(ShellFixture& shell) {
    return shell.find<WorkspaceBody>("corpsDossier");
}

} // namespace

// The window at its least size and at its first size with a full case and ten tabs: nothing of
// a column runs past its edge, the tabs stay readable, the period table shows its month count.
class TestShellFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fits_data();
    void fits();
};

void TestShellFit::fits_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");
    QTest::newRow("least, light") << false << QSize(1050, 700);
    QTest::newRow("least, dark") << true << QSize(1050, 700);
    QTest::newRow("first, light") << false << QSize(1500, 940);
    QTest::newRow("first, dark") << true << QSize(1500, 940);
}

void TestShellFit::fits() {
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    ShellFixture shell;
    app::MainWindow& window = startWithTenWorkspaces(shell, dark);
    QCOMPARE(window.manager().count(), 10);
    settle(window, size);
    QCOMPARE(window.size(), size);
    grab(window, QStringLiteral("fit-%1x%2-%3")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));

    WorkspaceBody* corps = body(shell);
    QVERIFY(corps);
    for (const auto column : {WorkspaceBody::History, WorkspaceBody::Frise}) {
        const QWidget* frame = corps->column(column);
        const QWidget* content = corps->content(column);
        QVERIFY(content);
        const QStringList past = pastTheRightEdge(frame, content);
        QVERIFY2(past.isEmpty(), qPrintable(past.join(QStringLiteral("; "))));
        QVERIFY(!scrollAreaOf(*corps, column)->horizontalScrollBar()->isVisible());
    }

    // Every tab shows at least the start of its reference, each after the one before, "+" after
    // them all.
    auto* tabs = shell.find<ui::WorkspaceTabs>("workspaceTabs");
    int previousRight = -1;
    for (const char* reference : kReferences) {
        const store::WorkspaceRecord* ws = nullptr;
        for (const store::WorkspaceRecord* open : window.manager().workspaces())
            if (open->ref == QLatin1String(reference))
                ws = open;
        QVERIFY2(ws, reference);
        const ui::WorkspaceTab* tab = tabs->tab(ws->id);
        const QString shown = tab->shownText();
        QVERIFY2(
            shown == QLatin1String(reference) ||
                (shown.size() >= 4 && QString::fromLatin1(reference).startsWith(shown.chopped(1))),
            qPrintable(shown));
        QVERIFY(tab->x() > previousRight);
        previousRight = tab->geometry().right();
    }
    QVERIFY(tabs->addButton()->x() > previousRight);
    QVERIFY(tabs->mapTo(&window, QPoint(tabs->width(), 0)).x() <= window.width());

    // The highlight goes to the active tab's new place.
    const ui::WorkspaceTab* active = tabs->tab(window.manager().activeWsId());
    QCOMPARE(tabs->highlight()->target(), active->geometry());
    QVERIFY(active->closeButton()->isVisible());

    // The month count shows without scrolling; in the first window, every cell of the row does.
    auto* periodes = qobject_cast<ui::PeriodesTable*>(corps->content(WorkspaceBody::Periodes));
    QVERIFY(periodes);
    ui::PeriodeRow* row = periodes->row(0);
    const QRegion seen = row->visibleRegion();
    QCOMPARE(seen.intersected(row->moisRect()), QRegion(row->moisRect()));
    if (size == QSize(1500, 940))
        QCOMPARE(seen, QRegion(row->rect()));
    QVERIFY(!scrollAreaOf(*corps, WorkspaceBody::Periodes)->horizontalScrollBar()->isVisible());
}

QTEST_MAIN(TestShellFit)
#include "tst_shell_fit.moc"
