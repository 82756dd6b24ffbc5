/*
 * Checks how buildLines() turns the positioned words of a page into lines cut into segments, and
 * how readTable() reads a table out of those lines. Pages are made by hand, so the gaps and
 * heights that decide a case are known exactly. Results are mostly compared through folded text,
 * which is in lower case without accents and has a bar between the segments of a line. The table
 * cases pass index 0, the line where the header starts.
 */
#include "PageBuilder.h"
#include "releve/Layout.h"

#include <QTest>
#include <cmath>
#include <numbers>

using namespace ravelune::releve;
using ravelune::testing::PageBuilder;

// Words into lines, segments, columns and tables.
class TestReleveLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wordsOfOneBaselineMakeOneLine();
    void wideGapsCutSegments_data();
    void wideGapsCutSegments();
    void unevenWordSpacesStayInOneSegment();
    void skewedPageKeepsItsRows();
    void twoColumnsAreReadOneAfterTheOther();
    void labelsAndValuesInAlignedColumnsStayOnTheirLines();
    void tableJoinsWrappedHeaderCells();
    void tableRowContinuesOnTheNextLine();
};

void TestReleveLayout::wordsOfOneBaselineMakeOneLine() {
    PageBuilder b;
    b.at(40, 100, QStringLiteral("Date de naissance :"));
    b.at(200, 101.5, QStringLiteral("06/11/1960")); // a slightly lower baseline
    b.at(40, 120, QStringLiteral("Adresse :"));
    const auto lines = buildLines(b.page());
    QCOMPARE(lines.size(), std::size_t(2));
    // The first text ends at x 129 and the date starts at 200, so a gap of 71 points puts the bar
    // between them, while the 1.5 points between their tops do not part the line.
    QCOMPARE(lines[0].folded(), QStringLiteral("date de naissance : | 06/11/1960"));
    QCOMPARE(lines[1].folded(), QStringLiteral("adresse :"));
}

void TestReleveLayout::wideGapsCutSegments_data() {
    QTest::addColumn<double>("second");
    QTest::addColumn<int>("segments");
    // "Nom" is three characters of 5 points from x 40, so it ends at 55; 3 points more, the
    // builder's own word space, puts the second word at 58. In the next row the gap is 145 points.
    QTest::newRow("a word space") << 40.0 + 5 * 3 + 3 << 1;
    QTest::newRow("a column gap") << 200.0 << 2;
}

void TestReleveLayout::wideGapsCutSegments() {
    QFETCH(double, second);
    QFETCH(int, segments);
    PageBuilder b;
    b.at(40, 100, QStringLiteral("Nom"));
    b.at(second, 100, QStringLiteral("DUPONT"));
    const auto lines = buildLines(b.page());
    QCOMPARE(lines.size(), std::size_t(1));
    QCOMPARE(int(lines[0].segments.size()), segments);
}

void TestReleveLayout::unevenWordSpacesStayInOneSegment() {
    // Boxes as a recogniser gives them: low, with spaces of uneven width, then a column gap.
    Page page;
    page.size = QSizeF(595, 842);
    double x = 40;
    const QStringList words =
        ravelune::testing::texts({"Permis", "A", "obtenu", "le", "18/11/1998"});
    // The 5.5 point space is almost as wide as the boxes are high, 6 points, and still must not
    // cut the segment.
    const double spaces[] = {3, 5.5, 3, 3.5};
    for (int i = 0; i < words.size(); ++i) {
        const double width = 5.0 * double(words[i].size());
        page.words.push_back(Word{words[i], QRectF(x, 100, width, 6), 0.9});
        // There are four spaces for five words, so the last word adds none; the index would run
        // past the array.
        x += width + (i < 4 ? spaces[i] : 0);
    }
    // x is now the right edge of the date, so the gap before this word is the full 40 points.
    page.words.push_back(Word{QStringLiteral("Immatriculation"), QRectF(x + 40, 100, 75, 6), 0.9});
    const auto lines = buildLines(page);
    QCOMPARE(lines.size(), std::size_t(1));
    QCOMPARE(lines[0].folded(), QStringLiteral("permis a obtenu le 18/11/1998 | immatriculation"));
}

void TestReleveLayout::skewedPageKeepsItsRows() {
    // Rows 14 points apart on a page turned by 1.5 degrees: across 500 points a row sinks by 13.
    PageBuilder b;
    for (int row = 0; row < 8; ++row)
        b.row(100 + 14 * row, {{40, "Libellé"}, {200, "valeur"}, {360, "Autre"}, {500, "fin"}});
    Page page = b.page();
    const double slope = std::tan(1.5 * std::numbers::pi / 180);
    // Moves each word down by its distance from the left edge. "fin" at x 500 sinks 13.1 points
    // and "Libellé" at 40 only 1, so "fin" ends up about 2 points above the next row's "Libellé"
    // and 12 below its own. Grouping by height alone would mix the rows.
    for (Word& w : page.words)
        w.box.translate(0, w.box.left() * slope);
    const auto lines = buildLines(page);
    QCOMPARE(lines.size(), std::size_t(8));
    for (const Line& line : lines)
        QCOMPARE(line.segments.size(), std::size_t(4));
}

void TestReleveLayout::twoColumnsAreReadOneAfterTheOther() {
    PageBuilder b;
    b.at(40, 40, QStringLiteral("RELEVÉ D'INFORMATIONS AUTOMOBILE"));
    const QStringList left =
        ravelune::testing::texts({"Nom : DUPONT Jean", "Né le : 01/02/1970", "Permis : 03/04/1990",
                                  "Adresse : 3 rue Haute", "Ville : Niort", "Client : 123"});
    const QStringList right =
        ravelune::testing::texts({"Contrat : AU-1", "Effet : 01/01/2015", "Échéance : 01/01",
                                  "Immatriculation : AB-123-CD", "Modèle : Clio", "Usage : privé"});
    for (int i = 0; i < 6; ++i) {
        b.at(40, 80 + 16 * i, left[i]);
        b.at(320, 80 + 16 * i, right[i]);
    }
    const auto lines = buildLines(b.page());
    // The title and two columns of six lines make 13; pairing left and right by height would give
    // 7. The left column has to end at index 6 before the right one starts at 7.
    QCOMPARE(lines.size(), std::size_t(13));
    QCOMPARE(lines[1].folded(), QStringLiteral("nom : dupont jean"));
    QCOMPARE(lines[6].folded(), QStringLiteral("client : 123"));
    QCOMPARE(lines[7].folded(), QStringLiteral("contrat : au-1"));
}

// The counterpart of the two-column page: these are aligned columns as well, but the right side
// holds only the values of the labels at its left. Reading them one after the other would give 14
// lines and part each label from its value.
void TestReleveLayout::labelsAndValuesInAlignedColumnsStayOnTheirLines() {
    PageBuilder b;
    const QStringList labels =
        ravelune::testing::texts({"Assuré", "Né(e) le", "Adresse", "Contrat", "Date d'effet",
                                  "Date anniversaire", "Date de fin"});
    for (int i = 0; i < labels.size(); ++i) {
        b.at(40, 80 + 16 * i, labels[i]);
        b.at(240, 80 + 16 * i, QStringLiteral("valeur %1").arg(i));
    }
    const auto lines = buildLines(b.page());
    QCOMPARE(lines.size(), std::size_t(7));
    QCOMPARE(lines[1].folded(), QStringLiteral("ne(e) le | valeur 1"));
}

void TestReleveLayout::tableJoinsWrappedHeaderCells() {
    PageBuilder b;
    b.row(100, {{40, "Véhicule"}, {200, "Immatriculation"}, {320, "1re mise en"}, {420, "Du"}});
    // Lies 12 points below the header, under its third cell only, so it must extend that header
    // and not become a row of data.
    b.row(112, {{320, "circulation"}});
    b.row(128,
          {{40, "Peugeot 3008"}, {200, "LC-746-DJ"}, {320, "28/12/2011"}, {420, "04/04/2014"}});
    b.row(144, {{40, "Ford Fiesta"}, {200, "KQ-263-XY"}, {320, "22/05/2014"}, {420, "16/07/2021"}});
    // Stands 56 points below the last row, where the rows are 16 apart, and must not be counted as
    // a third row.
    b.row(200, {{40, "Conducteurs"}});
    const auto lines = buildLines(b.page());
    const Table table = readTable(lines, 0);
    QCOMPARE(table.columns.size(), std::size_t(4));
    QCOMPARE(table.columns[2].header, QStringLiteral("1re mise en circulation"));
    QCOMPARE(table.rows.size(), std::size_t(2));
    QCOMPARE(table.rows[1].cellFolded(1), QStringLiteral("kq-263-xy"));
    QCOMPARE(table.rows[1].cellFolded(2), QStringLiteral("22/05/2014"));
    // A column is found by part of its folded header: "circulation" matches "1re mise en
    // circulation", at index 2.
    QCOMPARE(table.column(QStringLiteral("circulation")), 2);
}

void TestReleveLayout::tableRowContinuesOnTheNextLine() {
    PageBuilder b;
    b.row(100, {{40, "Date"}, {160, "Nature"}, {400, "Responsabilité"}});
    b.row(116, {{40, "12/04/2022"}, {160, "Accrochage en"}, {400, "50 %"}});
    // With no date in the first column this line continues the row above. The next line has a date
    // and starts a new row, so four lines under and including the header give two rows.
    b.row(128, {{160, "stationnement"}});
    b.row(144, {{40, "03/03/2023"}, {160, "Bris de glace"}, {400, "—"}});
    const auto lines = buildLines(b.page());
    const Table table = readTable(lines, 0);
    QCOMPARE(table.rows.size(), std::size_t(2));
    QCOMPARE(table.rows[0].cellFolded(1), QStringLiteral("accrochage en stationnement"));
    QCOMPARE(table.rows[1].cellFolded(0), QStringLiteral("03/03/2023"));
}

QTEST_GUILESS_MAIN(TestReleveLayout)
#include "tst_releve_layout.moc"
