/*
 * Drives the two separators between the three columns of a case's body, by keys and by mouse, and
 * checks the widths that result. A test that needs stored preferences puts them in the fixture's
 * store before it opens a panel, because the widths are read once, at the first load, and then
 * shared by the panels of that fixture. Two texts such as "280 / 588 / 532" are then compared with
 * what is expected: one made from the column widgets, the other from the weights in the store. The
 * pixel values hold only for the window width that panelAvecCorps sets.
 */
#include "WorkspacePanelFixture.h"
#include "store/StoreKeys.h"
#include "ui/workspace/ColumnSeparator.h"
#include "ui/workspace/WorkspaceBody.h"
#include "ui/workspace/WorkspaceHeader.h"

#include <QAccessible>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace ravelune;
using testing::WorkspacePanelFixture;
using ui::SeparatorKey;
using ui::WorkspaceBody;

namespace {

// The separator after a column, by the name the body gives it.
ui::ColumnSeparator* separatorOf(const WorkspaceBody& body, SeparatorKey key) {
    // The lookup goes by object name, so the prefix and ui::separatorName must stay in step with
    // the names the body sets on its separators.
    return testing::named<ui::ColumnSeparator>(body, QStringLiteral("separateur_") +
                                                         ui::separatorName(key));
}

// A window whose body is 1,428 px wide: two 14-px separators and 1,400 px of columns, so one
// weight unit is 140 px.
constexpr int kFenetre = 1428 + 2 * 16;

// Joins the three widths in one text, so that a failed comparison prints them all at once. It
// reads the real widgets, which shows that the layout has followed the weights and not only that
// the weights have changed.
QString colonnes(const ui::WorkspacePanel& panel) {
    const WorkspaceBody& corps = *panel.body();
    return QStringLiteral("%1 / %2 / %3")
        .arg(corps.column(WorkspaceBody::History)->width())
        .arg(corps.column(WorkspaceBody::Periodes)->width())
        .arg(corps.column(WorkspaceBody::Frise)->width());
}

// A panel with its body shown: a new case given an effect date. Its columns hold nothing that
// needs a width of its own (a column is never narrower than its content), so that only the
// weights share the width.
ui::WorkspacePanel* panelAvecCorps(WorkspacePanelFixture& f) {
    // The same factory serves the three columns. They must be set before openPanel, as must the
    // window's size, so that the panel is built with the empty columns at the expected width.
    const auto vide = [](store::WorkspaceRecord&, QWidget* parent) { return new QWidget(parent); };
    f.colonnes = {.history = vide, .periodes = vide, .frise = vide};
    f.window().resize(kFenetre, 860);
    ui::WorkspacePanel* panel = f.openPanel();
    store::WorkspaceRecord* ws = f.manager().getWs(panel->wsId());
    // The date is written straight into the record, so markDirty has to follow for the panel to
    // learn of it and show its body.
    ws->dateEffet = rules::DateCivile{2025, 3, 1};
    f.manager().markDirty(ws);
    // QFAIL cannot be used here: it holds a bare return, and this function returns a pointer.
    // qFail only records the failure, so the panel is still returned and the calling test goes on.
    if (!panel->isBodyShown())
        QTest::qFail("the body is not shown", __FILE__, __LINE__);
    return panel;
}

QString colonnesStockees(WorkspacePanelFixture& f) {
    const std::optional<QString> texte = f.memoire().stored(store::keys::preferences);
    if (!texte)
        return QStringLiteral("<absent>");
    const Json prefs = parseJson(texte->toStdString()).value_or(Json());
    if (!prefs.is_object() || !prefs.contains("colonnes"))
        return QStringLiteral("<none>");
    const Json& c = prefs["colonnes"];
    return QStringLiteral("%1 / %2 / %3")
        .arg(c["validation"].get<double>() * 140, 0, 'f', 0)
        .arg(c["table"].get<double>() * 140, 0, 'f', 0)
        .arg(c["frise"].get<double>() * 140, 0, 'f', 0);
}

// Replaces the whole preferences text, other members included. Once the widths are loaded it no
// longer changes what the panels show.
void stocker(WorkspacePanelFixture& f, const char* preferences) {
    f.memoire().put(store::keys::preferences, QString::fromUtf8(preferences));
}

} // namespace

// Each test builds its own fixture, so neither the stored text nor the loaded widths pass from one
// test to the next.
class TestLargeursColonnes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and sends QStandardPaths to its test locations, so that the
    // user's own files are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void largeursStockeesAuPremierPanneau_data();
    void largeursStockeesAuPremierPanneau();
    void chargeUneSeuleFoisParExecution();
    void lectureRateeNonRetentee();
    void flechesDeplacent16PxEtEnregistrent();
    void flecheSansEffetAuMinimumDuTableau();
    void autresTouchesLaisseesAuWidget();
    void glisserPartDuDepartEtEnregistreAuRelachement();
    void boutonSecondaireNeGlissePas();
    void doubleClicRetablitPourTousLesWorkspaces();
    void ecritureRefuseeGardeLesLargeurs();
    void separateursNommesEtTitres();
    void ligneVisibleAuFocusEtAnneauAuClavier();
};

// Stored weights count by their proportions: they are scaled to a sum of 10, then one unit is 140
// px. For 1, 1, 3 the sum is 5, so each is doubled: 2, 2, 6 gives 280, 280 and 840 px. One
// unusable value drops the three of them, since a mix of stored and default weights would give
// proportions nobody chose.
void TestLargeursColonnes::largeursStockeesAuPremierPanneau_data() {
    QTest::addColumn<QString>("preferences");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("1, 1, 3 is 2 / 2 / 6") << R"({"colonnes":{"validation":1,"table":1,"frise":3}})"
                                          << "280 / 280 / 840";
    QTest::newRow("1, 2, 2 is 2 / 4 / 4") << R"({"colonnes":{"validation":1,"table":2,"frise":2}})"
                                          << "280 / 560 / 560";
    // Numbers kept as texts are accepted, spaces around them included: 3, 2, 5 already add up to
    // 10, hence 420, 280 and 700 px.
    QTest::newRow("texts of numbers")
        << R"({"colonnes":{"validation":"3","table":" 2 ","frise":"5"}})"
        << "420 / 280 / 700";
    // The defaults: 2 / 4.2 / 3.8.
    QTest::newRow("a zero leaves the defaults")
        << R"({"colonnes":{"validation":0,"table":2,"frise":2}})"
        << "280 / 588 / 532";
    // The 5 and the 2 are dropped along with the missing third weight; the first column gets its
    // default 280 px.
    QTest::newRow("a missing field leaves the defaults")
        << R"({"colonnes":{"validation":5,"table":2}})"
        << "280 / 588 / 532";
    QTest::newRow("not an object") << R"({"colonnes":[5,2,3]})"
                                   << "280 / 588 / 532";
    // The text stops in the middle of the object, so it cannot be parsed at all; the panel must
    // open with the defaults all the same.
    QTest::newRow("damaged preferences") << R"({"colonnes":)"
                                         << "280 / 588 / 532";
}

void TestLargeursColonnes::largeursStockeesAuPremierPanneau() {
    QFETCH(QString, preferences);
    QFETCH(QString, attendu);
    WorkspacePanelFixture f;
    stocker(f, preferences.toUtf8().constData());
    const ui::WorkspacePanel* panel = panelAvecCorps(f);
    // Nothing here calls charger(), so this shows that opening the panel was enough to load the
    // widths.
    QVERIFY(f.largeurs().isLoaded());
    QCOMPARE(colonnes(*panel), attendu);
}

void TestLargeursColonnes::chargeUneSeuleFoisParExecution() {
    WorkspacePanelFixture f;
    stocker(f, R"({"colonnes":{"validation":1,"table":2,"frise":2}})");
    panelAvecCorps(f);
    // Changes the store behind the back of the loaded widths. If the second panel read it again,
    // 1, 1, 8 would give 140 / 140 / 1120 before any minimum width applies.
    stocker(f, R"({"colonnes":{"validation":1,"table":1,"frise":8}})");
    // Another case, another panel: the widths of the run stay.
    ui::WorkspacePanel* autre = f.openPanel();
    f.manager().getWs(autre->wsId())->dateEffet = rules::DateCivile{2025, 1, 1};
    f.manager().markDirty(f.manager().getWs(autre->wsId()));
    QCOMPARE(colonnes(*autre), QStringLiteral("280 / 560 / 560"));
}

void TestLargeursColonnes::lectureRateeNonRetentee() {
    WorkspacePanelFixture f;
    stocker(f, "{not json");
    // Loads by hand while the text is damaged. The attempt counts as the one load of the run: the
    // valid text stored next is not read, and the panel opened afterwards has the defaults.
    f.largeurs().charger();
    stocker(f, R"({"colonnes":{"validation":1,"table":2,"frise":2}})");
    const ui::WorkspacePanel* panel = panelAvecCorps(f);
    QCOMPARE(colonnes(*panel), QStringLiteral("280 / 588 / 532"));
}

void TestLargeursColonnes::flechesDeplacent16PxEtEnregistrent() {
    WorkspacePanelFixture f;
    // A member that has nothing to do with the widths, to show that saving them rewrites their own
    // part of the preferences and keeps the rest.
    stocker(f, R"({"autre":"gardé"})");
    ui::WorkspacePanel* panel = panelAvecCorps(f);
    ui::ColumnSeparator* premier = separatorOf(*panel->body(), SeparatorKey::History);
    premier->setFocus(Qt::TabFocusReason);
    QTest::keyClick(premier, Qt::Key_Right);
    // An arrow moves 16 px from one neighbour of the separator to the other: 280 + 16 and 588 -
    // 16, while the third column keeps its 532 px.
    QCOMPARE(colonnes(*panel), QStringLiteral("296 / 572 / 532"));
    QCOMPARE(colonnesStockees(f), QStringLiteral("296 / 572 / 532"));
    QVERIFY(f.memoire().stored(store::keys::preferences)->contains(QStringLiteral("gardé")));

    ui::ColumnSeparator* second = separatorOf(*panel->body(), SeparatorKey::Table);
    second->setFocus(Qt::TabFocusReason);
    QTest::keyClick(second, Qt::Key_Left);
    QTest::keyClick(second, Qt::Key_Left);
    // Two steps to the left take 32 px from the table, 572 - 32 = 540, and give them to the
    // timeline, 532 + 32 = 564. The first column keeps the 296 px of the earlier move.
    QCOMPARE(colonnes(*panel), QStringLiteral("296 / 540 / 564"));
    QCOMPARE(colonnesStockees(f), QStringLiteral("296 / 540 / 564"));
}

void TestLargeursColonnes::flecheSansEffetAuMinimumDuTableau() {
    WorkspacePanelFixture f;
    // The three numbers add up to 1,400, the width shared by the columns, so each weight is also
    // its width in pixels. The table starts exactly at its minimum of 230 px.
    stocker(f, R"({"colonnes":{"validation":330,"table":230,"frise":840}})");
    ui::WorkspacePanel* panel = panelAvecCorps(f);
    QCOMPARE(colonnes(*panel), QStringLiteral("330 / 230 / 840"));
    ui::ColumnSeparator* premier = separatorOf(*panel->body(), SeparatorKey::History);
    premier->setFocus(Qt::TabFocusReason);
    // The spy must be in place before the key. It tells a move refused outright from one that is
    // announced with the same widths.
    QSignalSpy change(&f.largeurs(), &ui::LargeursColonnes::largeursChanged);
    QTest::keyClick(premier, Qt::Key_Right);
    QCOMPARE(change.count(), 0);
    QCOMPARE(colonnes(*panel), QStringLiteral("330 / 230 / 840"));
    // The other way is still open.
    QTest::keyClick(premier, Qt::Key_Left);
    QCOMPARE(colonnes(*panel), QStringLiteral("314 / 246 / 840"));
}

void TestLargeursColonnes::autresTouchesLaisseesAuWidget() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = panelAvecCorps(f);
    ui::ColumnSeparator* premier = separatorOf(*panel->body(), SeparatorKey::History);
    premier->setFocus(Qt::TabFocusReason);
    QTest::keyClick(premier, Qt::Key_Up);
    QTest::keyClick(premier, Qt::Key_A);
    QCOMPARE(colonnes(*panel), QStringLiteral("280 / 588 / 532"));
    // No preferences were stored at the start, so "<absent>" proves that neither key led to a
    // write.
    QCOMPARE(colonnesStockees(f), QStringLiteral("<absent>"));
}

void TestLargeursColonnes::glisserPartDuDepartEtEnregistreAuRelachement() {
    WorkspacePanelFixture f;
    // A user's widths of 2 / 2 / 6.
    stocker(f, R"({"colonnes":{"validation":2,"table":2,"frise":6}})");
    ui::WorkspacePanel* panel = panelAvecCorps(f);
    ui::ColumnSeparator* premier = separatorOf(*panel->body(), SeparatorKey::History);
    // The middle of the 14-px strip. The offsets below are counted from this point.
    const QPoint depart(7, 200);
    // The separator moves with the columns: the pointer is followed on the screen.
    const QPoint ecranDepart = premier->mapToGlobal(depart);
    // Turns an offset from the press, in screen pixels, into the separator's own coordinates at
    // the time of the call. It must be called anew for each event: after a move the separator has
    // shifted, and a position worked out earlier would point elsewhere.
    const auto vers = [&](QPoint decalage) {
        return premier->mapFromGlobal(ecranDepart + decalage);
    };
    QCOMPARE(colonnes(*panel), QStringLiteral("280 / 280 / 840"));
    QTest::mousePress(premier, Qt::LeftButton, {}, depart);
    QCOMPARE(f.largeurs().redimEnCours(), std::optional(SeparatorKey::History));
    QVERIFY(premier->lineVisible());
    // The body takes the cursor too, so that its shape holds when the pointer leaves the narrow
    // strip during the drag.
    QCOMPARE(panel->body()->cursor().shape(), Qt::SplitHCursor);

    // Far to the right: the table stops at 230 px, the timeline keeps its 840 px.
    QTest::mouseMove(premier, vers(QPoint(1000, 0)));
    // The two neighbours share 560 px. With 230 kept for the table, the first column can grow to
    // 330 and no further.
    QCOMPARE(colonnes(*panel), QStringLiteral("330 / 230 / 840"));
    // Each move starts again from the widths at the press.
    QTest::mouseMove(premier, vers(QPoint(16, 40)));
    // 280 + 16 = 296, although the column stood at 330 after the previous move; the 40 px
    // downwards count for nothing.
    QCOMPARE(colonnes(*panel), QStringLiteral("296 / 264 / 840"));
    QTest::mouseMove(premier, vers(QPoint(-30, 0)));
    QCOMPARE(colonnes(*panel), QStringLiteral("250 / 310 / 840"));
    // Nothing written while the pointer moves.
    QCOMPARE(colonnesStockees(f), QStringLiteral("280 / 280 / 840"));

    // The release is what writes the widths, once for the whole drag.
    QTest::mouseRelease(premier, Qt::LeftButton, {}, vers(QPoint(-30, 0)));
    QCOMPARE(f.largeurs().redimEnCours(), std::nullopt);
    QCOMPARE(panel->body()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(colonnesStockees(f), QStringLiteral("250 / 310 / 840"));
}

void TestLargeursColonnes::boutonSecondaireNeGlissePas() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = panelAvecCorps(f);
    ui::ColumnSeparator* second = separatorOf(*panel->body(), SeparatorKey::Table);
    QTest::mousePress(second, Qt::RightButton, {}, QPoint(7, 50));
    QCOMPARE(f.largeurs().redimEnCours(), std::nullopt);
    // With no drag begun by the press, the move of nearly 300 px has nothing to act on and the
    // defaults stay.
    QTest::mouseMove(second, QPoint(300, 50));
    QTest::mouseRelease(second, Qt::RightButton, {}, QPoint(300, 50));
    QCOMPARE(colonnes(*panel), QStringLiteral("280 / 588 / 532"));
    QCOMPARE(colonnesStockees(f), QStringLiteral("<absent>"));
}

void TestLargeursColonnes::doubleClicRetablitPourTousLesWorkspaces() {
    WorkspacePanelFixture f;
    stocker(f, R"({"colonnes":{"validation":1,"table":2,"frise":2}})");
    ui::WorkspacePanel* panel = panelAvecCorps(f);
    QCOMPARE(colonnes(*panel), QStringLiteral("280 / 560 / 560"));
    QTest::mouseDClick(separatorOf(*panel->body(), SeparatorKey::Table), Qt::LeftButton, {},
                       QPoint(7, 30));
    QCOMPARE(colonnes(*panel), QStringLiteral("280 / 588 / 532"));
    QCOMPARE(colonnesStockees(f), QStringLiteral("280 / 588 / 532"));
    // Every other case shows the same widths.
    ui::WorkspacePanel* autre = f.openPanel();
    store::WorkspaceRecord* ws = f.manager().getWs(autre->wsId());
    ws->dateEffet = rules::DateCivile{2025, 1, 1};
    f.manager().markDirty(ws);
    QCOMPARE(colonnes(*autre), QStringLiteral("280 / 588 / 532"));
}

void TestLargeursColonnes::ecritureRefuseeGardeLesLargeurs() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = panelAvecCorps(f);
    // Refuses writes only after the panel is open, so that the key press alone meets the refusal.
    f.memoire().setRefusing(true);
    ui::ColumnSeparator* premier = separatorOf(*panel->body(), SeparatorKey::History);
    premier->setFocus(Qt::TabFocusReason);
    QTest::keyClick(premier, Qt::Key_Left);
    QCOMPARE(colonnes(*panel), QStringLiteral("264 / 604 / 532"));
    QCOMPARE(colonnesStockees(f), QStringLiteral("<absent>"));
    // The next change once the store accepts writes again carries the widths.
    f.memoire().setRefusing(false);
    QTest::keyClick(premier, Qt::Key_Left);
    // One write carries both steps, 280 - 16 - 16 = 248 and 588 + 16 + 16 = 620: the move whose
    // write was refused had been kept in memory.
    QCOMPARE(colonnesStockees(f), QStringLiteral("248 / 620 / 532"));
}

void TestLargeursColonnes::separateursNommesEtTitres() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = panelAvecCorps(f);
    const struct {
        SeparatorKey cle;
        const char* nom;
    } attendus[] = {{SeparatorKey::History, "Largeur de la colonne de saisie"},
                    {SeparatorKey::Table, "Largeur du tableau des périodes"}};
    // A failed QCOMPARE leaves the whole function, so a fault in the first separator hides the
    // result of the second.
    for (const auto& attendu : attendus) {
        ui::ColumnSeparator* separateur = separatorOf(*panel->body(), attendu.cle);
        QCOMPARE(separateur->width(), 14);
        QCOMPARE(separateur->height(), panel->body()->height());
        QCOMPARE(separateur->toolTip(),
                 QStringLiteral("Glisser pour régler la largeur. Double-clic pour rétablir."));
        QCOMPARE(separateur->cursor().shape(), Qt::SplitHCursor);
        // The strip shows no text of its own, so a screen reader depends on this role and name.
        // The interface can be null and is checked before use.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(separateur);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Separator);
        QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(attendu.nom));
    }
}

void TestLargeursColonnes::ligneVisibleAuFocusEtAnneauAuClavier() {
    WorkspacePanelFixture f;
    ui::WorkspacePanel* panel = panelAvecCorps(f);
    ui::ColumnSeparator* premier = separatorOf(*panel->body(), SeparatorKey::History);
    QVERIFY(!premier->lineVisible());
    premier->setFocus(Qt::MouseFocusReason);
    QVERIFY(premier->lineVisible());
    QVERIFY(!premier->ringVisible());
    // Focus has to leave first: setFocus on a widget that already has it sends no new focus event,
    // and the Tab reason below would go unseen.
    premier->clearFocus();
    QVERIFY(!premier->lineVisible());
    premier->setFocus(Qt::TabFocusReason);
    QVERIFY(premier->ringVisible());
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it; without that the test does not link.
QTEST_MAIN(TestLargeursColonnes)
#include "tst_largeurs_colonnes.moc"
