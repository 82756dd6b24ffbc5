/*
 * Checks the arithmetic behind the workspace layout by passing plain numbers to functions of the
 * ui namespace and comparing what comes back: separator moves, column and tab widths, stored
 * widths as JSON, the menu's position and the wrapping of a row. Two tests hold their own inputs;
 * the others run once per row of their _data slot, and the columns fetched there must match the
 * added ones in name and type. Column widths are kept in units that sum to 10, and a measure in
 * pixels per unit (`ppu`) converts them, so most expectations can be written in pixels. The tests
 * share no state and create no window.
 */
#include "rules/FormatsFR.h"
#include "ui/common/WrapRow.h"
#include "ui/workspace/ActionsMenu.h"
#include "ui/workspace/ColumnLayout.h"
#include "ui/workspace/TabWidths.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace ravelune;
using ui::ColumnWidths;
using ui::SeparatorKey;

// These declarations let the types travel through QtTest's data tables. The macro specialises a
// template, so it has to stand outside any namespace, name the types in full, and come before the
// first addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(ravelune::ui::ColumnWidths)
Q_DECLARE_METATYPE(ravelune::ui::SeparatorKey)
Q_DECLARE_METATYPE(std::optional<ravelune::ui::ColumnWidths>)
Q_DECLARE_METATYPE(std::vector<ravelune::ui::WrapItem>)
Q_DECLARE_METATYPE(std::vector<QRect>)

namespace {

// Widths in pixels at a measure, to a thousandth: what the broker sees.
QString pixels(const ColumnWidths& l, double ppu) {
    // Comparing rounded text instead of doubles absorbs the noise of dividing by the measure and
    // multiplying back: 330 / 140 * 140 need not be exactly 330, but it prints as 330.000.
    return QStringLiteral("%1 / %2 / %3")
        .arg(l.validation * ppu, 0, 'f', 3)
        .arg(l.table * ppu, 0, 'f', 3)
        .arg(l.frise * ppu, 0, 'f', 3);
}

// Inverse of pixels(): at 140 px per unit, 330 / 230 / 840 px become about 2.357 / 1.643 / 6
// units. The pixels given should add up to ten times `ppu`, here 1,400, for the units to sum to
// 10.
ColumnWidths depuisPixels(double v, double t, double f, double ppu) {
    return {v / ppu, t / ppu, f / ppu};
}

// Ten tab widths: the first, then nine alike.
QList<int> onglets(int premier, int autres) {
    // Parentheses matter here: with braces, QList would hold the two values 10 and `autres`
    // instead of ten copies.
    QList<int> largeurs(10, autres);
    largeurs[0] = premier;
    return largeurs;
}

// NaN compares false with everything, so a check such as `ppu <= 0` lets it through; it needs its
// own rows in the refusal test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

// QtTest runs the private slots in the order declared and calls the slot of the same name ending
// in _data first to fill the rows. A new test therefore needs both names to match exactly.
class TestColonnesLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pasDeRedim_data();
    void pasDeRedim();
    void pasRefuseSansMesureOuDistance_data();
    void pasRefuseSansMesureOuDistance();
    void pasGardeLaSommeEtLaTroisiemeColonne();
    void largeursAjustees_data();
    void largeursAjustees();
    void largeursDesOnglets_data();
    void largeursDesOnglets();
    void lireColonnes_data();
    void lireColonnes();
    void ecrireColonnesRelitLesMemesLargeurs();
    void positionMenu_data();
    void positionMenu();
    void carteQuiPasseALaLigne_data();
    void carteQuiPasseALaLigne();
};

void TestColonnesLayout::pasDeRedim_data() {
    QTest::addColumn<ColumnWidths>("depart");
    QTest::addColumn<SeparatorKey>("cle");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("ppu");
    QTest::addColumn<QString>("attendu"); // in pixels at `ppu`

    // Weights of 2 / 2 / 6 on a 1,428-px body: 1,400 px of columns, 140 px per unit.
    const ColumnWidths defaut{2, 2, 6};
    // The start is 280 / 280 / 840 px. The table can give only 50 px before its least of 230, so
    // 50 of the 1,000 px asked for are moved and the history ends at 330.
    QTest::newRow("first separator 1000 px right: table stops at 230, timeline keeps 840")
        << defaut << SeparatorKey::History << 1000.0 << 140.0
        << QStringLiteral("330.000 / 230.000 / 840.000");
    QTest::newRow("second separator far left: table stops at 230")
        << defaut << SeparatorKey::Table << -1000.0 << 140.0
        << QStringLiteral("280.000 / 230.000 / 890.000");
    // The table's ceiling is the larger of 680 px and 4 units. Here 4 units are 560 px, so 680
    // wins: 400 px come from the timeline, leaving 440, still above its least of 280.
    QTest::newRow("second separator far right: table stops at 680 (wider than 4 units)")
        << defaut << SeparatorKey::Table << 1000.0 << 140.0
        << QStringLiteral("280.000 / 680.000 / 440.000");
    // Two limits compete and the nearer one decides: the table could grow by 400 px up to 680, but
    // the timeline can give only 420 - 280 = 140 px.
    QTest::newRow("second separator far right: stops where the timeline reaches 280")
        << depuisPixels(700, 280, 420, 140) << SeparatorKey::Table << 1000.0 << 140.0
        << QStringLiteral("700.000 / 420.000 / 280.000");
    QTest::newRow("first separator far left: history stops at 200")
        << defaut << SeparatorKey::History << -1000.0 << 140.0
        << QStringLiteral("200.000 / 360.000 / 840.000");
    // The table could give 470 px before reaching 230, but the history takes only 340 px to reach
    // its own ceiling of 620.
    QTest::newRow("history stops at 620 when that is wider than 4 units")
        << depuisPixels(280, 700, 420, 140) << SeparatorKey::History << 1000.0 << 140.0
        << QStringLiteral("620.000 / 360.000 / 420.000");
    QTest::newRow("ArrowRight: 16 px from the table to the history")
        << defaut << SeparatorKey::History << 16.0 << 140.0
        << QStringLiteral("296.000 / 264.000 / 840.000");
    QTest::newRow("ArrowLeft on the second separator: 16 px to the timeline")
        << defaut << SeparatorKey::Table << -16.0 << 140.0
        << QStringLiteral("280.000 / 264.000 / 856.000");
    // A move clamped to zero still yields a value, equal to the start; an empty result is kept for
    // unusable input.
    QTest::newRow("ArrowRight with the table at its minimum changes nothing")
        << depuisPixels(330, 230, 840, 140) << SeparatorKey::History << 16.0 << 140.0
        << QStringLiteral("330.000 / 230.000 / 840.000");
    // A wide screen: 2,000 px of columns, 200 px per unit.
    QTest::newRow("200 px per unit: the table's 230 px stop the history at 570")
        << defaut << SeparatorKey::History << 1000.0 << 200.0
        << QStringLiteral("570.000 / 230.000 / 1200.000");
    // At this measure 4 units are 800 px and exceed 680, so the ceiling follows the units. The
    // table takes 400 px from a timeline of 1,200.
    QTest::newRow("200 px per unit: the table widens to 4 units (800 px), not 680")
        << defaut << SeparatorKey::Table << 1000.0 << 200.0
        << QStringLiteral("400.000 / 800.000 / 800.000");
    QTest::newRow("200 px per unit: then the history reaches 4 units (800 px), not 620")
        << depuisPixels(400, 800, 800, 200) << SeparatorKey::History << 1000.0 << 200.0
        << QStringLiteral("800.000 / 400.000 / 800.000");
    // A narrow body: 700 px of columns, 70 px per unit; every column is under its minimum.
    QTest::newRow("a column under its minimum is not pushed further down")
        << defaut << SeparatorKey::History << -50.0 << 70.0
        << QStringLiteral("140.000 / 140.000 / 420.000");
    // The history starts at 140 px, under its least of 200, and ends at 190, still under it. The
    // table gives 280 - 230 = 50 px of the 70 asked for.
    QTest::newRow("a column under its minimum may still grow from its neighbour")
        << depuisPixels(140, 280, 280, 70) << SeparatorKey::History << 70.0 << 70.0
        << QStringLiteral("190.000 / 230.000 / 280.000");
    // The history starts above its ceiling of 620. Moving back towards the range is allowed in
    // full, so all 100 px go to the table, which was itself under its least.
    QTest::newRow("a column above its maximum may shrink")
        << depuisPixels(700, 200, 500, 140) << SeparatorKey::History << -100.0 << 140.0
        << QStringLiteral("600.000 / 300.000 / 500.000");
    // The ceiling must block further growth without pulling the column back to 620, otherwise a
    // small drag to the right would make the history jump to the left.
    QTest::newRow("a column above its maximum is not pushed further up")
        << depuisPixels(700, 300, 400, 140) << SeparatorKey::History << 100.0 << 140.0
        << QStringLiteral("700.000 / 300.000 / 400.000");
}

void TestColonnesLayout::pasDeRedim() {
    QFETCH(ColumnWidths, depart);
    QFETCH(SeparatorKey, cle);
    QFETCH(double, dx);
    QFETCH(double, ppu);
    QFETCH(QString, attendu);
    const std::optional<ColumnWidths> pas = ui::resizeStep(depart, cle, dx, ppu);
    // QVERIFY leaves the test on failure, so the optional is not dereferenced when empty.
    QVERIFY(pas.has_value());
    QCOMPARE(pixels(*pas, ppu), attendu);
}

void TestColonnesLayout::pasRefuseSansMesureOuDistance_data() {
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("ppu");
    // A zero measure has no conversion from pixels to units, since dx / ppu would divide by zero.
    QTest::newRow("no measure") << 16.0 << 0.0;
    QTest::newRow("negative measure") << 16.0 << -140.0;
    QTest::newRow("measure not a number") << 16.0 << kNaN;
    QTest::newRow("distance not a number") << kNaN << 140.0;
    QTest::newRow("infinite distance") << kInf << 140.0;
    QTest::newRow("infinite distance to the left") << -kInf << 140.0;
}

void TestColonnesLayout::pasRefuseSansMesureOuDistance() {
    QFETCH(double, dx);
    QFETCH(double, ppu);
    // The widths are the type's defaults, so the distance or the measure is the reason for the
    // refusal. Both separators are tried because each moves a different pair of columns.
    QVERIFY(!ui::resizeStep(ColumnWidths{}, SeparatorKey::History, dx, ppu));
    QVERIFY(!ui::resizeStep(ColumnWidths{}, SeparatorKey::Table, dx, ppu));
}

void TestColonnesLayout::pasGardeLaSommeEtLaTroisiemeColonne() {
    // Every step, in both directions and on both separators, moves width between two
    // neighbours only.
    const ColumnWidths depart{2.5, 3.1, 4.4};
    for (const SeparatorKey cle : {SeparatorKey::History, SeparatorKey::Table}) {
        // The distances run from -900 to 876 px. At 123 px per unit the columns start near 308,
        // 381 and 541 px, so the ends of the range hit the limits while distances such as -12 and
        // 25 are applied whole.
        for (double dx = -900; dx <= 900; dx += 37) {
            const std::optional<ColumnWidths> pas = ui::resizeStep(depart, cle, dx, 123.0);
            QVERIFY(pas.has_value());
            // The sum of three doubles carries rounding error, hence a tolerance; the stored
            // widths must keep summing to 10 whichever limit stopped the move.
            QVERIFY(qAbs(pas->validation + pas->table + pas->frise - 10.0) < 1e-9);
            // The first separator lies between history and table, so the timeline must stay put;
            // the second lies between table and timeline, so the history must.
            if (cle == SeparatorKey::History)
                QCOMPARE(pas->frise, depart.frise);
            else
                QCOMPARE(pas->validation, depart.validation);
        }
    }
}

void TestColonnesLayout::largeursAjustees_data() {
    QTest::addColumn<ColumnWidths>("largeurs");
    QTest::addColumn<int>("disponible");
    QTest::addColumn<QList<int>>("attendu");
    // The least widths of a full case: the history form 288 px, the table 230, the timeline 280.
    // The first window, 1,500 px: 1,440 px of columns; every share above its least.
    QTest::newRow("first window, defaults: the weights alone")
        << ColumnWidths{} << 1440 << QList<int>{288, 605, 547};
    // The least window, 1,050 px: 990 px; the history form held at its least, the two others
    // share the rest by their weights (the month count shows in the table's 369 px).
    QTest::newRow("least window, defaults: the history at its least")
        << ColumnWidths{} << 990 << QList<int>{288, 369, 333};
    // By weight the columns would get 198 / 198 / 594 px. Holding the history at 288 leaves 702
    // px, of which the table's quarter is 175.5, under 230; it is held too, and the timeline takes
    // 990 - 288 - 230 = 472.
    QTest::newRow("least window, a user's 2 / 2 / 6: two columns at their least")
        << ColumnWidths{2, 2, 6} << 990 << QList<int>{288, 230, 472};
    QTest::newRow("a user's widths where there is room: as they are")
        << ColumnWidths{2, 2, 6} << 1440 << QList<int>{288, 288, 864};
    // The least widths need 798 px, so each is scaled by 700 / 798. Rounded one by one they would
    // give 253 + 202 + 246 = 701; the expected 201 keeps the total exact.
    QTest::newRow("under the least widths: they shrink alike")
        << ColumnWidths{} << 700 << QList<int>{253, 201, 246};
    QTest::newRow("no room") << ColumnWidths{} << 0 << QList<int>{0, 0, 0};
}

void TestColonnesLayout::largeursAjustees() {
    QFETCH(ColumnWidths, largeurs);
    QFETCH(int, disponible);
    QFETCH(QList<int>, attendu);
    const std::array<int, 3> px = ui::fittedWidths(largeurs, disponible, {288, 230, 280});
    // The extra parentheses stop the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE((QList<int>{px[0], px[1], px[2]}), attendu);
    // Rounding must neither lose nor add a pixel, whichever rule set the widths.
    if (disponible > 0)
        QCOMPARE(px[0] + px[1] + px[2], disponible);
}

void TestColonnesLayout::largeursDesOnglets_data() {
    QTest::addColumn<int>("disponible");
    QTest::addColumn<QList<int>>("attendu");
    // One character per tab, in order: `+` where the cross is shown, `-` where it is dropped.
    QTest::addColumn<QString>("croix");
    // Ten tabs 3 px apart; the first, active and bold, is 120 px whole (96 without its cross,
    // 74 at the least with it), the others 110 (86 without the cross, 50 at the least).
    QTest::newRow("all whole") << 1200 << onglets(120, 110) << u"++++++++++"_s;
    // The bar of the first window, 1,500 px: the crosses of the other tabs go.
    QTest::newRow("first window: the other crosses go")
        << 1000 << onglets(120, 86) << u"+---------"_s;
    // The bar of the least window, 1,050 px: every tab narrowed alike.
    QTest::newRow("least window: narrowed alike") << 700 << onglets(74, 66) << u"+---------"_s;
    // The nine gaps take 27 px, leaving 593. With the active tab held at 74, the others share 519
    // px, or 57.67 each, rounded down to 57 so that the row cannot overflow.
    QTest::newRow("the active tab never under its least")
        << 620 << onglets(74, 57) << u"+---------"_s;
    // Only 273 px remain after the gaps, against least widths of 74 + 9 * 50 = 524. Scaling by 273
    // / 524 and rounding down gives 38 and 26.
    QTest::newRow("narrower than the least widths: shrunk alike")
        << 300 << onglets(38, 26) << u"+---------"_s;
}

void TestColonnesLayout::largeursDesOnglets() {
    QFETCH(int, disponible);
    QFETCH(QList<int>, attendu);
    QFETCH(QString, croix);
    // Each need lists the whole width, the width without the cross, then the least width.
    std::vector<ui::TabNeed> besoins(10, ui::TabNeed{110, 86, 50});
    besoins[0] = ui::TabNeed{120, 96, 74};
    // The 0 marks the first tab as the active one, whose cross stays in every row; 3 is the gap in
    // pixels.
    const std::vector<ui::TabPlace> places = ui::tabPlaces(besoins, 0, disponible, 3);
    QList<int> largeurs;
    QString croixVues;
    for (const ui::TabPlace& place : places) {
        largeurs << place.width;
        croixVues += place.cross ? u'+' : u'-';
    }
    QCOMPARE(largeurs, attendu);
    QCOMPARE(croixVues, croix);
}

void TestColonnesLayout::lireColonnes_data() {
    QTest::addColumn<QString>("memberOf");
    QTest::addColumn<std::optional<ColumnWidths>>("attendu");
    const std::optional<ColumnWidths> defaut = ColumnWidths{2, 2, 6};
    const std::optional<ColumnWidths> aucune;
    // The three values sum to 5, so each is doubled to bring the sum to 10.
    QTest::newRow("1, 1, 3 scaled to 2 / 2 / 6")
        << R"({"validation":1,"table":1,"frise":3})" << defaut;
    QTest::newRow("decimal texts with blanks")
        << R"({"validation":" 1 ","table":"1.0","frise":"3"})" << defaut;
    QTest::newRow("exponent text") << R"({"validation":"1e0","table":1,"frise":3})" << defaut;
    QTest::newRow("already summing 10") << R"({"validation":3,"table":2.5,"frise":4.5})"
                                        << std::optional(ColumnWidths{3, 2.5, 4.5});
    QTest::newRow("other members ignored")
        << R"({"frise":3,"autre":"x","table":1,"validation":1})" << defaut;
    QTest::newRow("a zero") << R"({"validation":0,"table":1,"frise":3})" << aucune;
    QTest::newRow("a negative") << R"({"validation":1,"table":-1,"frise":3})" << aucune;
    QTest::newRow("a missing field") << R"({"validation":1,"table":1})" << aucune;
    QTest::newRow("text with a tail") << R"({"validation":"3abc","table":1,"frise":3})" << aucune;
    QTest::newRow("decimal comma") << R"({"validation":"1,5","table":1,"frise":3})" << aucune;
    QTest::newRow("empty text") << R"({"validation":"","table":1,"frise":3})" << aucune;
    QTest::newRow("boolean") << R"({"validation":true,"table":1,"frise":3})" << aucune;
    QTest::newRow("null") << R"({"validation":null,"table":1,"frise":3})" << aucune;
    // Each value is a valid double, but their sum exceeds the largest one, about 1.8e308, and
    // becomes infinite, so no scale can be worked out.
    QTest::newRow("a sum too large to scale")
        << R"({"validation":1e308,"table":1e308,"frise":1e308})" << aucune;
    QTest::newRow("a list") << R"([1,1,3])" << aucune;
    QTest::newRow("a text") << R"("1,1,3")" << aucune;
    QTest::newRow("null member") << R"(null)" << aucune;
}

void TestColonnesLayout::lireColonnes() {
    QFETCH(QString, memberOf);
    QFETCH(std::optional<ColumnWidths>, attendu);
    // Every row is well-formed JSON, even the bare `null`, so a refusal comes from readColumns and
    // not from the parser.
    const std::optional<Json> json = parseJson(memberOf.toStdString());
    QVERIFY(json.has_value());
    const std::optional<ColumnWidths> lues = ui::readColumns(*json);
    // Presence is compared first; once both sides agree, a value in `lues` guarantees one in
    // `attendu` for the comparison below.
    QCOMPARE(lues.has_value(), attendu.has_value());
    if (lues)
        QCOMPARE(pixels(*lues, 100), pixels(*attendu, 100));
}

void TestColonnesLayout::ecrireColonnesRelitLesMemesLargeurs() {
    // 330 / 140 and 230 / 140 have no finite decimal form, so the round trip also tests that
    // enough digits survive to give the same pixels.
    const ColumnWidths largeurs = depuisPixels(330, 230, 840, 140);
    const Json ecrit = ui::writeColumns(largeurs);
    // The 14 characters are the brace, the quoted key and the colon: the output has no blanks and
    // starts with `validation`.
    QCOMPARE(QString::fromStdString(dumpCompact(ecrit)).left(14),
             QStringLiteral("{\"validation\":"));
    const std::optional<ColumnWidths> relues = ui::readColumns(ecrit);
    QVERIFY(relues.has_value());
    QCOMPARE(pixels(*relues, 140), QStringLiteral("330.000 / 230.000 / 840.000"));
}

void TestColonnesLayout::positionMenu_data() {
    QTest::addColumn<QRect>("bouton");
    QTest::addColumn<QSize>("menu");
    QTest::addColumn<int>("hauteur");
    QTest::addColumn<QPoint>("attendu");
    // x is 1400 + 30 - 160 = 1270 and y is 100 + 30 + 6 = 136. QRect::right() is one less than x
    // plus width, so using it directly would shift the menu by a pixel.
    QTest::newRow("room below: under the button, right edges aligned")
        << QRect(1400, 100, 30, 30) << QSize(160, 40) << 900 << QPoint(1270, 136);
    // Only 20 px remain under the button, less than the 48 needed, so the menu goes 6 px above it:
    // 850 - 6 - 40 = 804.
    QTest::newRow("no room below, more above: above the button")
        << QRect(1400, 850, 30, 30) << QSize(160, 40) << 900 << QPoint(1270, 804);
    // The button ends at 852, leaving exactly 48 px; the limit itself counts as enough room.
    QTest::newRow("room below just enough (menu + 8 px)")
        << QRect(1400, 822, 30, 30) << QSize(160, 40) << 900 << QPoint(1270, 858);
    // There are 40 px below and 30 above. Neither holds the menu with its margin, and the larger
    // side wins.
    QTest::newRow("no room below but less above: stays below")
        << QRect(1400, 30, 30, 30) << QSize(160, 40) << 100 << QPoint(1270, 66);
    // Aligning the right edges would put x at 10 + 30 - 160 = -120, which is raised to 0.
    QTest::newRow("never past the window's left edge")
        << QRect(10, 100, 30, 30) << QSize(160, 40) << 900 << QPoint(0, 136);
}

void TestColonnesLayout::positionMenu() {
    QFETCH(QRect, bouton);
    QFETCH(QSize, menu);
    QFETCH(int, hauteur);
    QFETCH(QPoint, attendu);
    QCOMPARE(ui::actionsMenuPosition(bouton, menu, hauteur), attendu);
}

void TestColonnesLayout::carteQuiPasseALaLigne_data() {
    // The header card's items: reference (190 wide), date, mode, then the status pushed right;
    // 20 px apart, lines 12 px apart.
    QTest::addColumn<std::vector<ui::WrapItem>>("items");
    QTest::addColumn<int>("largeur");
    QTest::addColumn<std::vector<QRect>>("attendu");
    QTest::addColumn<int>("hauteur");
    // The `true` on the last item is what pushes it to the right end of its line; the others keep
    // the default.
    const std::vector<ui::WrapItem> card = {
        {QSize(190, 50)}, {QSize(120, 50)}, {QSize(70, 46)}, {QSize(200, 30), true}};
    // The items need 640 px with their gaps. Lower items are centred on the line's height of 50:
    // the mode at (50 - 46) / 2 = 2, the status at 10.
    QTest::newRow("all on one line, the status at the right end")
        << card << 1000
        << std::vector<QRect>{{0, 0, 190, 50},
                              {210, 0, 120, 50},
                              {350, 2, 70, 46},
                              {800, 10, 200, 30}}
        << 50;
    QTest::newRow("the status alone on a second line, still at the right end")
        << card << 600
        << std::vector<QRect>{{0, 0, 190, 50},
                              {210, 0, 120, 50},
                              {350, 2, 70, 46},
                              {400, 62, 200, 30}}
        << 92;
    // The first two items take 330 px; the mode would bring that to 420, over 400. The second line
    // starts at 50 + 12 = 62 and is only 46 high, so the status is centred at 62 + 8 = 70.
    QTest::newRow("narrower: the mode goes down with the status")
        << card << 400
        << std::vector<QRect>{{0, 0, 190, 50},
                              {210, 0, 120, 50},
                              {0, 62, 70, 46},
                              {200, 70, 200, 30}}
        << 108;
    // An oversized item keeps its width and opens no empty line before it; the next one starts at
    // 20 + 12 = 32.
    QTest::newRow("an item wider than the row stays alone")
        << std::vector<ui::WrapItem>{{QSize(300, 20)}, {QSize(50, 20)}} << 200
        << std::vector<QRect>{{0, 0, 300, 20}, {0, 32, 50, 20}} << 52;
}

void TestColonnesLayout::carteQuiPasseALaLigne() {
    QFETCH(std::vector<ui::WrapItem>, items);
    QFETCH(int, largeur);
    QFETCH(std::vector<QRect>, attendu);
    QFETCH(int, hauteur);
    // Both calls take the same width and gaps, 20 px between items and 12 between lines; the
    // height must match the bottom of the last line placed.
    QCOMPARE(ui::wrapPlaces(items, largeur, 20, 12), attendu);
    QCOMPARE(ui::wrapHeight(items, largeur, 20, 12), hauteur);
}

// A core application is enough because no widget is created. The moc include below is needed since
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestColonnesLayout)
#include "tst_colonnes_layout.moc"
