/*
 * Checks the geometry of a timeline strip as plain numbers, without drawing anything. A Cas holds
 * the rows, claims and filters of a case; its layOut() hands them to the layout with a fixed text
 * measure, and the returned Drawing is compared with positions worked out by x(). Because the
 * measure is fixed, the expected pixels do not depend on installed fonts. The last tests leave the
 * layout and check the helpers that compute a growing bar and rounded outlines.
 */
#include "rules/FormatsFR.h"
#include "ui/timeline/FriseLayout.h"
#include "ui/timeline/FriseShapes.h"

#include <QTest>
#include <utility>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::ui::frise;
using rules::DateCivile;
using Niveau = rules::CrmControles::NiveauResp;

namespace {

// Fixed text widths: 5 px a character for dates and claim captions, 6 px for period labels.
double largeurFixe(FontRole police, const QString& texte) {
    return (police == FontRole::Indicatif ? 6.0 : 5.0) * static_cast<double>(texte.size());
}

// Dereferences the parsed date without a check, so it must be given a valid one. Dates meant to be
// unreadable go through ligne() or sinistre(), which pass the parse result on as it is.
DateCivile jour(const char* texte) {
    return *rules::FormatsFR::parseDateFR(std::string_view(texte));
}

// Defaults describe a car row with no label, anniversary or plate, so a test names just what it is
// about. An empty or impossible date reaches the layout as a missing one.
FriseRow ligne(const char* debut, const char* fin, const QString& indicatif = {},
               const QString& echeance = {}, const QString& immat = {},
               const QString& type = u"auto"_s) {
    return {type,
            rules::FormatsFR::parseDateFR(std::string_view(debut)),
            rules::FormatsFR::parseDateFR(std::string_view(fin)),
            indicatif,
            echeance,
            immat};
}

rules::Sinistre sinistre(const char* date, const QString& type, const QString& resp = {}) {
    return {type, rules::FormatsFR::parseDateFR(std::string_view(date)), resp, false};
}

// The case most tests use: 36 months ending on 15/06/2024, 1096 days.
struct Cas {
    std::vector<FriseRow> lignes;
    std::vector<rules::Sinistre> sinistres;
    DateCivile effet = jour("15/06/2024");
    int mois = 36;
    QString type;
    QString immat;

    Drawing layOut(int largeur = 616) const {
        return ui::frise::layOut({effet, mois, type, immat, lignes, sinistres}, largeurFixe,
                                 largeur);
    }
};

// At this width a day is one pixel: x = 8 + days since 15/06/2021.
constexpr int kUnPixelParJour = 1096 + 16;

// Valid for the default window alone, as its start and length are written in. For example
// 01/07/2021 is 16 days in, so x = 8 + 16 / 1096 * 600, about 16.76. Nothing is clamped, so a date
// outside the window gives a value outside the track.
double x(const char* date, double L = 600) {
    return 8 + static_cast<double>(rules::joursEntre(jour("15/06/2021"), jour(date))) / 1096 * L;
}

QStringList textesDates(const Drawing& d) {
    QStringList textes;
    for (const DatePeriode& date : d.dates)
        textes << date.texte;
    return textes;
}

// The measure handed to cutLines, which takes a text and returns its width, with no font role.
std::function<double(const QString&)> sixParCaractere() {
    return [](const QString& texte) { return 6.0 * static_cast<double>(texte.size()); };
}

} // namespace

// Lets Qt Test carry a FriseRow in a data column. The macro specialises a Qt template, so it has
// to stand outside any namespace and before the first use of the type in a table.
Q_DECLARE_METATYPE(ravelune::ui::frise::FriseRow)

// The layout stage of a timeline strip with fixed text widths: positions, labels kept and
// dropped, ranks, wrapping and the vertical values.
class TestFriseLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowAndTicks();
    void windowStartRollsOver();
    void nothingWithoutWindow();
    void clippedPeriods_data();
    void clippedPeriods();
    void rowFilters_data();
    void rowFilters();
    void closeDateLabels_data();
    void closeDateLabels();
    void everythingInsideTheStrip_data();
    void everythingInsideTheStrip();
    void wrapping_data();
    void wrapping();
    void periodLabelRanks();
    void labelsAbovePushTrackDown_data();
    void labelsAbovePushTrackDown();
    void emptyGeometry();
    void clampedLabels();
    void claimsOnOneDay();
    void claimCaptions_data();
    void claimCaptions();
    void claimsOnWindowEnds();
    void echeances_data();
    void echeances();
    void echeanceLabelsShareOneRow();
    void growingBars_data();
    void growingBars();
    void roundedShapes_data();
    void roundedShapes();
};

void TestFriseLayout::windowAndTicks() {
    const Drawing d = Cas{}.layOut();
    QVERIFY(!d.vide);
    QCOMPARE(d.debutFenetre, jour("15/06/2021"));
    QCOMPARE(d.L, 600.0);
    // Ticks fall on the first of each month. The window opens on 15/06, so June 2021 has none and
    // the first is 01/07/2021; the last is 01/06/2024, two weeks before the end.
    QCOMPARE(d.graduations.front().x, x("01/07/2021"));
    QVERIFY(!d.graduations.front().janvier);
    QCOMPARE(d.graduations.back().x, x("01/06/2024"));
    QList<int> annees;
    QList<double> positions;
    for (const Graduation& g : d.graduations) {
        if (g.janvier) {
            annees << g.annee;
            positions << g.x;
        }
    }
    // Just the January ticks carry a year to show. Those of 2022, 2023 and 2024 lie in the window;
    // January 2021 came before it.
    QCOMPARE(annees, (QList<int>{2022, 2023, 2024}));
    QCOMPARE(positions, (QList<double>{x("01/01/2022"), x("01/01/2023"), x("01/01/2024")}));
}

// Three months before 31/05/2024 would be 31/02/2024. February has 29 days that year, so the two
// days too many run on to 02/03/2024 and are not cut back to 29/02.
void TestFriseLayout::windowStartRollsOver() {
    Cas cas;
    cas.effet = jour("31/05/2024");
    cas.mois = 3;
    const Drawing d = cas.layOut();
    QCOMPARE(d.debutFenetre, jour("02/03/2024"));
    // The first tick is the first of the month after the window's first month.
    QCOMPARE(d.graduations.size(), std::size_t(2));
    // The window is 90 days long, from 02/03 to 31/05, and 01/04 comes 30 days in: a third of the
    // track, x = 208. The other tick is 01/05.
    QCOMPARE(d.graduations.front().x, 8 + 30.0 / 90 * 600);
}

void TestFriseLayout::nothingWithoutWindow() {
    Cas cas;
    // Zero months leave no span to divide the track by, so the drawing must come back marked
    // empty.
    cas.mois = 0;
    QVERIFY(cas.layOut().vide);
}

void TestFriseLayout::clippedPeriods_data() {
    QTest::addColumn<FriseRow>("periode");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("x2");
    QTest::addColumn<QStringList>("dates");

    // A clipped end loses its date label: the bar then stops at the edge of the window and not at
    // the period's own date, and a label there would mislead.
    QTest::newRow("from before the window") << ligne("01/01/2020", "31/12/2022") << 8.0
                                            << x("31/12/2022") << QStringList{u"31/12/22"_s};
    QTest::newRow("past the effect date") << ligne("01/01/2023", "01/01/2025") << x("01/01/2023")
                                          << 608.0 << QStringList{u"01/01/23"_s};
    QTest::newRow("inside") << ligne("01/01/2022", "01/01/2023") << x("01/01/2022")
                            << x("01/01/2023") << QStringList{u"01/01/22"_s, u"01/01/23"_s};
    // Dates that fall exactly on the window ends are not clipped, so both keep their labels.
    QTest::newRow("starting on the window start, ending on the effect date")
        << ligne("15/06/2021", "15/06/2024") << 8.0 << 608.0
        << QStringList{u"15/06/21"_s, u"15/06/24"_s};
}

void TestFriseLayout::clippedPeriods() {
    QFETCH(FriseRow, periode);
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(QStringList, dates);
    Cas cas;
    cas.lignes = {periode};
    const Drawing d = cas.layOut();
    QCOMPARE(d.barres.size(), std::size_t(1));
    QCOMPARE(d.barres[0].x1, x1);
    QCOMPARE(d.barres[0].x2, x2);
    QCOMPARE(textesDates(d), dates);
}

void TestFriseLayout::rowFilters_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("immat");
    QTest::addColumn<QList<double>>("debuts");

    // Each of the three valid rows starts in a year of its own, so the left edge of a bar is
    // enough to tell which row it came from.
    const double a = x("01/01/2022");
    const double b = x("01/01/2023");
    const double c = x("01/01/2024");
    QTest::newRow("every row") << QString() << QString() << QList<double>{a, b, c};
    QTest::newRow("motorcycle rows") << u"moto"_s << QString() << QList<double>{b};
    QTest::newRow("car rows") << u"auto"_s << QString() << QList<double>{a, c};
    QTest::newRow("a plate, any case") << QString() << u"ab-123-cd"_s << QList<double>{a};
    // The default plate is a value of its own in this filter: it picks the rows without a plate,
    // while an empty filter lets all rows through.
    QTest::newRow("rows without plate")
        << QString() << QString::fromLatin1(kImmatDefaut) << QList<double>{b, c};
    QTest::newRow("an unknown plate") << QString() << u"ZZ-999-ZZ"_s << QList<double>{};
}

void TestFriseLayout::rowFilters() {
    QFETCH(QString, type);
    QFETCH(QString, immat);
    QFETCH(QList<double>, debuts);
    Cas cas;
    cas.type = type;
    cas.immat = immat;
    // The last two rows touch the window at a single day, one ending on its first day and one
    // starting on the effect date. They would have no width, so they give no bar.
    cas.lignes = {
        ligne("01/01/2022", "01/06/2022", {}, {}, u"AB-123-CD"_s),
        ligne("01/01/2023", "01/06/2023", {}, {}, {}, u"moto"_s), ligne("01/01/2024", "01/06/2024"),
        // Left out whatever the filters: unreadable, reversed, empty, outside.
        ligne("01/01/2022", "32/01/2023"), ligne("01/06/2023", "01/01/2023"), ligne("", ""),
        ligne("01/01/2010", "15/06/2021"), ligne("15/06/2024", "01/01/2025")};
    QList<double> vues;
    // The loop runs over a member of a temporary Drawing, which the range-for keeps alive until it
    // ends. That holds for a data member; before C++23 it would not for a function returning a
    // reference into the temporary.
    for (const Barre& barre : cas.layOut().barres)
        vues << barre.x1;
    QCOMPARE(vues, debuts);
}

void TestFriseLayout::closeDateLabels_data() {
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("dates");

    // 40 px texts with 2 px each side: centres 48 px apart leave exactly 4 px.
    QTest::newRow("48 days apart") << u"18/02/2022"_s << QStringList{u"01/01/22"_s, u"18/02/22"_s};
    QTest::newRow("47 days apart") << u"17/02/2022"_s << QStringList{u"01/01/22"_s};
    QTest::newRow("same day") << u"01/01/2022"_s << QStringList{u"01/01/22"_s};
}

void TestFriseLayout::closeDateLabels() {
    QFETCH(QString, second);
    QFETCH(QStringList, dates);
    Cas cas;
    // Both rows end long after the effect date, so just their start dates ask for a label. The
    // temporary byte array lives to the end of this statement, long enough for ligne() to parse
    // it.
    cas.lignes = {ligne("01/01/2022", "01/01/2030"),
                  ligne(second.toLatin1().constData(), "01/01/2030")};
    // At one pixel a day, the days between two dates can be read directly as pixels.
    QCOMPARE(textesDates(cas.layOut(kUnPixelParJour)), dates);
}

void TestFriseLayout::everythingInsideTheStrip_data() {
    QTest::addColumn<int>("largeur");
    // The strip inside a timeline card of the least window (a 280 px column) and of the first
    // window with the default widths (a 554 px column), and a wide one.
    QTest::newRow("least window") << 240;
    QTest::newRow("first window") << 514;
    QTest::newRow("wide") << 1100;
}

void TestFriseLayout::everythingInsideTheStrip() {
    QFETCH(int, largeur);
    // A busy case: labels, dates, anniversaries and claims at both ends of the window.
    Cas cas;
    // The first row ends 5 days into the window. On the 240 px strip that is x = 9.02, and a
    // centred 40 px date would start near -11, so labels have to be pushed inwards to pass.
    cas.lignes = {
        ligne("01/01/2019", "20/06/2021", u"Mutuelle de Poitiers Assurances"_s, u"01/01"_s),
        ligne("15/03/2022", "14/03/2023", u"Assur Ouest"_s, u"15/03"_s),
        ligne("01/05/2024", "31/12/2024", u"Compagnie Atlantique Ouest"_s, u"01/05"_s)};
    cas.sinistres = {sinistre("20/06/2021", u"Matériel"_s, u"100%"_s),
                     sinistre("10/06/2024", u"Bris de glace"_s)};
    const Drawing d = cas.layOut(largeur);
    QVERIFY(!d.vide);
    // Without this guard the loops below would pass on empty lists and prove nothing.
    QVERIFY(!d.dates.empty() && !d.labels.empty() && !d.sinistres.empty());
    const double droite = largeur;
    // Takes the bare text without its side padding, and tests it against the strip, which is 8 px
    // wider than the track on each side. Bars are held to the narrower track.
    const auto dedans = [droite](double centre, double etendue) {
        return centre - etendue / 2 >= 0 && centre + etendue / 2 <= droite;
    };
    for (const Barre& barre : d.barres)
        QVERIFY(barre.x1 >= kMarge && barre.x2 <= droite - kMarge);
    for (const DatePeriode& date : d.dates)
        QVERIFY2(dedans(date.centre, largeurFixe(FontRole::Date, date.texte)),
                 qPrintable(date.texte));
    for (const MarqueEcheance& marque : d.echeances)
        if (marque.centre)
            QVERIFY2(dedans(*marque.centre, largeurFixe(FontRole::Date, marque.texte)),
                     qPrintable(marque.texte));
    // Each wrapped line is centred by itself on the label's centre, so lines are measured one by
    // one and not as a block.
    for (const LabelPeriode& label : d.labels)
        for (const QString& texte : label.lignes)
            QVERIFY2(dedans(label.centre, largeurFixe(FontRole::Indicatif, texte)),
                     qPrintable(texte));
    for (const MarqueSinistre& marque : d.sinistres)
        if (marque.centre)
            QVERIFY2(dedans(*marque.centre, largeurFixe(FontRole::Sinistre, marque.texte)),
                     qPrintable(marque.texte));
}

void TestFriseLayout::wrapping_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("lignes");

    // 6 px a character: 13 characters fill a line.
    QTest::newRow("one word") << u"Allianz"_s << QStringList{u"Allianz"_s};
    QTest::newRow("two lines") << u"aaaa bbbb cccc"_s << QStringList{u"aaaa bbbb"_s, u"cccc"_s};
    // Blanks at the ends vanish and a run of them inside becomes one plain space.
    QTest::newRow("runs of blanks") << u"  a \t b  "_s << QStringList{u"a b"_s};
    QTest::newRow("four lines cut to three")
        << u"aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd"_s
        << QStringList{u"aaaaaaaaaa"_s, u"bbbbbbbbbb"_s, u"cccccccccc…"_s};
    // The third line already holds 13 characters, so the ellipsis would make 14. One letter gives
    // way to it: 12 and the ellipsis.
    QTest::newRow("third line shortened for the ellipsis")
        << u"aaaaaaaaaaaaa bbbbbbbbbbbbb ccccccccccccc d"_s
        << QStringList{u"aaaaaaaaaaaaa"_s, u"bbbbbbbbbbbbb"_s, u"cccccccccccc…"_s};
    QTest::newRow("a word wider than a line")
        << u"abcdefghijklmnopqrstuvwxyz"_s << QStringList{u"abcdefghijklm"_s, u"nopqrstuvwxyz"_s};
    // 40 letters need 13 + 13 + 13 + 1, a fourth line. The split word is therefore cut at the
    // third with an ellipsis, like a text of several words.
    QTest::newRow("a word of four lines")
        << u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"_s
        << QStringList{u"abcdefghijklm"_s, u"nopqrstuvwxyz"_s, u"ABCDEFGHIJKL…"_s};
    // The long word starts on a line of its own; the space left after "ab" is not filled with its
    // first letters.
    QTest::newRow("a long word after a short one")
        << u"ab cdefghijklmnopq"_s << QStringList{u"ab"_s, u"cdefghijklmno"_s, u"pq"_s};

    // No-break spaces hold their words together; every other Unicode space is a break.
    for (const auto& [nom, espace] :
         {std::pair{"no-break space", u"\u00a0"_s}, std::pair{"narrow no-break space", u"\u202f"_s},
          std::pair{"figure space", u"\u2007"_s}}) {
        // "bbb" and "cc" joined make 6 characters, which after "aaaaaaaa " would reach 15, so the
        // pair moves down together. If the space were a break, "bbb" would stay on the first line.
        QTest::addRow("%s holds its words together", nom)
            << u"aaaaaaaa bbb"_s + espace + u"cc"_s
            << QStringList{u"aaaaaaaa"_s, u"bbb"_s + espace + u"cc"_s};
    }
    for (const auto& [nom, espace] :
         {std::pair{"thin space", u"\u2009"_s}, std::pair{"ideographic space", u"\u3000"_s},
          std::pair{"em space", u"\u2003"_s}, std::pair{"line separator", u"\u2028"_s},
          std::pair{"next line", u"\u0085"_s}}) {
        // The same letters now break after "bbb", at 12 characters. The expected line holds a
        // plain space: the special one is replaced when words are joined.
        QTest::addRow("%s is a break", nom) << u"aaaaaaaa"_s + espace + u"bbb"_s + espace + u"cc"_s
                                            << QStringList{u"aaaaaaaa bbb"_s, u"cc"_s};
    }
    const QString nbsp = u"\u00a0"_s;
    // The held group is 20 characters long and cannot fit on any line, so it may break at its
    // no-break spaces after all. That is better than cutting "Poitiers" in the middle, and the
    // space that stays inside a line keeps its kind.
    QTest::newRow("an insurer's name held by no-break spaces, wider than a line")
        << u"Mutuelle"_s + nbsp + u"de"_s + nbsp + u"Poitiers Assurances"_s
        << QStringList{u"Mutuelle"_s + nbsp + u"de"_s, u"Poitiers"_s, u"Assurances"_s};
    QTest::newRow("an insurer's name with thin spaces")
        << u"Mutuelle\u2009de\u2009Poitiers Assurances"_s
        << QStringList{u"Mutuelle de"_s, u"Poitiers"_s, u"Assurances"_s};
    // A no-break space standing between ordinary blanks holds nothing together. It must not count
    // as a word, or it would leave an invisible one in the line.
    QTest::newRow("no-break spaces alone are blanks")
        << u"a "_s + nbsp + u" b"_s + nbsp << QStringList{u"a b"_s};
}

void TestFriseLayout::wrapping() {
    QFETCH(QString, texte);
    QFETCH(QStringList, lignes);
    QCOMPARE(cutLines(texte, sixParCaractere()), lignes);
}

// Labels that collide try below the track first, then above, then further out. The first takes the
// place below, the second goes above at rank 0 and the third above at rank 1.
void TestFriseLayout::periodLabelRanks() {
    Cas cas;
    // A two-line label, then two one-line labels at the same place.
    cas.lignes = {ligne("01/01/2022", "01/01/2023", u"aaaaaaaaaa bbbbbbbbbb"_s),
                  ligne("01/02/2022", "01/01/2023", u"X"_s),
                  ligne("01/03/2022", "01/01/2023", u"Y"_s)};
    const Drawing d = cas.layOut();
    QCOMPARE(d.labels.size(), std::size_t(3));
    QCOMPARE(d.labels[0].dessus, false);
    QCOMPARE(d.labels[0].rang, 0);
    QCOMPARE(d.labels[1].dessus, true);
    QCOMPARE(d.labels[1].rang, 0);
    QCOMPARE(d.labels[2].dessus, true);
    QCOMPARE(d.labels[2].rang, 1);

    // Two rows above, two below.
    QCOMPARE(d.U0, 23.0);
    // Each rank above pushes the track down by 10 px: 32 with none, 52 with two. M is the middle
    // of the 20 px track, 52 + 10.
    QCOMPARE(d.T, 52.0);
    QCOMPARE(d.M, 62.0);
    QCOMPARE(d.D0, 102.0);
    QCOMPARE(d.B0, 114.0);
    QCOMPARE(d.labels[0].bases, (std::vector<double>{102, 112}));
    // Connectors leave the track 3.5 px from its middle, downwards at 65.5 and upwards at 58.5.
    // They stop short of the text: 8 px before the first base below, 2 px after the base above.
    QCOMPARE(d.labels[0].connecteurDe, 65.5);
    QCOMPARE(d.labels[0].connecteurA, 94.0);
    QCOMPARE(d.labels[1].bases, (std::vector<double>{21}));
    QCOMPARE(d.labels[1].connecteurDe, 58.5);
    QCOMPARE(d.labels[1].connecteurA, 23.0);
    // The second rank above lies 10 px higher than the first, 11 against 21.
    QCOMPARE(d.labels[2].bases, (std::vector<double>{11}));
    QCOMPARE(d.labels[2].connecteurA, 13.0);
    // A label is tied to the end of its period, not to its start or middle. The three rows share
    // their end date, and that is what makes them collide.
    QCOMPARE(d.labels[0].point, x("01/01/2023"));
}

void TestFriseLayout::labelsAbovePushTrackDown_data() {
    QTest::addColumn<int>("labels");
    QTest::addColumn<double>("T");
    QTest::addColumn<int>("H");
    QTest::addColumn<int>("places");

    QTest::newRow("none") << 0 << 32.0 << 96 << 0;
    QTest::newRow("one below") << 1 << 32.0 << 96 << 1;
    // Labels fill below and above in turn, so T moves at the even counts: 42, 52, 62. H gains just
    // 4 px here while T gains 10, so it is not simply T plus a constant.
    QTest::newRow("one above") << 2 << 42.0 << 100 << 2;
    QTest::newRow("two below") << 3 << 42.0 << 110 << 3;
    QTest::newRow("two above") << 4 << 52.0 << 120 << 4;
    QTest::newRow("every rank") << 6 << 62.0 << 140 << 6;
    // Three ranks on each side make six places. A seventh label is left out of the list
    // altogether, unlike a claim without room, which stays in it without a centre.
    QTest::newRow("a seventh has no room") << 7 << 62.0 << 140 << 6;
}

void TestFriseLayout::labelsAbovePushTrackDown() {
    QFETCH(int, labels);
    QFETCH(double, T);
    QFETCH(int, H);
    QFETCH(int, places);
    Cas cas;
    // Identical rows give identical label positions, so each new label is forced to the next free
    // rank.
    for (int i = 0; i < labels; ++i)
        cas.lignes.push_back(ligne("01/01/2022", "01/01/2023", u"Label"_s));
    const Drawing d = cas.layOut();
    QCOMPARE(d.T, T);
    QCOMPARE(d.H, H);
    QCOMPARE(static_cast<int>(d.labels.size()), places);
}

// The row carries no label, so these are the vertical values with no rank in use. The other tests
// measure their shifts from them, such as T = 32.
void TestFriseLayout::emptyGeometry() {
    Cas cas;
    cas.lignes = {ligne("01/01/2022", "01/01/2023")};
    const Drawing d = cas.layOut();
    QCOMPARE(d.baseAnnees, 12.0);
    QCOMPARE(d.baseDates, 24.0);
    QCOMPARE(d.T, 32.0);
    QCOMPARE(d.T + kHauteurPiste, 52.0);
    QCOMPARE(d.baseEcheances, 68.0);
    QCOMPARE(d.H, 96);
}

void TestFriseLayout::clampedLabels() {
    Cas cas;
    cas.lignes = {ligne("01/01/2023", "01/01/2025", u"ABCDEF"_s)};
    const Drawing d = cas.layOut();
    QCOMPARE(d.labels[0].point, 608.0);
    // 36 px of text and 3 px each side.
    QCOMPARE(d.labels[0].centre, 608.0 - 21);
    // The start date near the left end stays over the track.
    cas.lignes = {ligne("16/06/2021", "01/01/2022")};
    // One day in, the date sits at about x = 8.55. Its label takes 44 px with padding, so the
    // centre cannot go below 8 + 22.
    QCOMPARE(cas.layOut().dates[0].centre, 8.0 + 22);
    // A text wider than the track starts at its left end.
    cas.lignes = {ligne("01/01/2023", "01/01/2024", u"ABCDEFGHIJKLM"_s)};
    // At a width of 40 the track is 24 px and the padded label 84 px, so both ends cannot be kept.
    // The left one wins, which leaves the start of the text in place.
    QCOMPARE(cas.layOut(40).labels[0].centre, 8.0 + 42);
}

void TestFriseLayout::claimsOnOneDay() {
    Cas cas;
    for (int i = 0; i < 4; ++i)
        cas.sinistres.push_back(sinistre("12/03/2023", u"Vol"_s));
    const Drawing d = cas.layOut();
    QCOMPARE(d.sinistres.size(), std::size_t(4));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(d.sinistres[std::size_t(i)].centre);
        QCOMPARE(d.sinistres[std::size_t(i)].rang, i);
    }
    // Claims have three caption ranks. The fourth loses its caption but keeps its x, so the claim
    // itself is still marked on the track.
    QVERIFY(!d.sinistres[3].centre);
    QCOMPARE(d.sinistres[3].x, x("12/03/2023"));
    // Three claim rows under the empty block below.
    QCOMPARE(d.K0, 85.0);
    // Claim rows are 10 px apart from K0: 85 + 2 * 10 = 105. The connector stops 7 px before the
    // text, at 98.
    QCOMPARE(d.sinistres[2].base, 105.0);
    QCOMPARE(d.sinistres[2].connecteurA, 98.0);
    QCOMPARE(d.H, 113);
}

void TestFriseLayout::claimCaptions_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("resp");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<Niveau>("niveau");

    // No responsibility given counts as none, the same level as an explicit 0, and the caption
    // then ends after the type.
    QTest::newRow("theft") << u"Vol"_s << QString() << u"12/03/23 Vol"_s << Niveau::Nulle;
    QTest::newRow("half") << u"Matériel"_s << u"50%"_s << u"12/03/23 Mat 50%"_s
                          << Niveau::Partielle;
    QTest::newRow("full") << u"Matériel"_s << u"100%"_s << u"12/03/23 Mat 100%"_s << Niveau::Totale;
    QTest::newRow("zero, trimmed")
        << u"Bris de glace"_s << u" 0 "_s << u"12/03/23 Bdg 0"_s << Niveau::Nulle;
    // A type with no short form is written in full. The share may have a decimal comma and a blank
    // before the percent sign and is still read as a partial one.
    QTest::newRow("type outside the table")
        << u"Dégâts"_s << u"25,5 %"_s << u"12/03/23 Dégâts 25,5 %"_s << Niveau::Partielle;
}

void TestFriseLayout::claimCaptions() {
    QFETCH(QString, type);
    QFETCH(QString, resp);
    QFETCH(QString, texte);
    QFETCH(Niveau, niveau);
    Cas cas;
    cas.sinistres = {sinistre("12/03/2023", type, resp)};
    const Drawing d = cas.layOut();
    QCOMPARE(d.sinistres[0].texte, texte);
    QCOMPARE(d.sinistres[0].niveau, niveau);
    // Reading the centre without a check relies on a single claim having room. The date is far
    // from both ends, so the caption stays centred on its day.
    QCOMPARE(*d.sinistres[0].centre, x("12/03/2023"));
}

void TestFriseLayout::claimsOnWindowEnds() {
    Cas cas;
    // Both window ends count as inside for a claim, though a period that merely touches one gives
    // no bar. One day beyond either end is out, and so is 31/02, which cannot be parsed. The list
    // starts with the latest valid claim, so the order of the result shows sorting.
    cas.sinistres = {sinistre("15/06/2024", u"Vol"_s), sinistre("16/06/2024", u"Vol"_s),
                     sinistre("14/06/2021", u"Vol"_s), sinistre("15/06/2021", u"Vol"_s),
                     sinistre("31/02/2023", u"Vol"_s)};
    const Drawing d = cas.layOut();
    QCOMPARE(d.sinistres.size(), std::size_t(2));
    // Earliest first.
    QCOMPARE(d.sinistres[0].x, 8.0);
    QCOMPARE(d.sinistres[1].x, 608.0);
    QCOMPARE(d.sinistres[1].texte, u"15/06/24 Vol"_s);
}

void TestFriseLayout::echeances_data() {
    QTest::addColumn<QString>("echeance");
    QTest::addColumn<QStringList>("dates");

    // The anniversary is formed year by year and skipped where the day does not exist. Of 2021 to
    // 2024 only 2024 has a 29/02, and it is not moved to 28/02 or 01/03 in the other years.
    QTest::newRow("29/02 in leap years only") << u"29/02"_s << QStringList{u"29/02/24"_s};
    QTest::newRow("31/04 never") << u"31/04"_s << QStringList{};
    // The day comes round in 2024 too, but 01/09/2024 is after the effect date of 15/06.
    QTest::newRow("inside the window only")
        << u"01/09"_s << QStringList{u"01/09/21"_s, u"01/09/22"_s, u"01/09/23"_s};
    QTest::newRow("on both window ends")
        << u"15/06"_s << QStringList{u"15/06/21"_s, u"15/06/22"_s, u"15/06/23"_s, u"15/06/24"_s};
    QTest::newRow("not JJ/MM") << u"1/9"_s << QStringList{};
}

void TestFriseLayout::echeances() {
    QFETCH(QString, echeance);
    QFETCH(QStringList, dates);
    Cas cas;
    // The period covers the window on both sides, so the window alone limits which years appear.
    cas.lignes = {ligne("01/01/2020", "31/12/2030", {}, echeance)};
    QStringList vues;
    for (const MarqueEcheance& marque : cas.layOut().echeances)
        vues << marque.texte;
    QCOMPARE(vues, dates);
}

void TestFriseLayout::echeanceLabelsShareOneRow() {
    Cas cas;
    // Each period lasts for 2022 only, so it gives a single anniversary, although 01/09/2021 and
    // 01/09/2023 also lie in the window.
    cas.lignes = {ligne("01/01/2022", "31/12/2022", {}, u"01/09"_s),
                  ligne("01/01/2022", "31/12/2022", {}, u"05/09"_s)};
    const Drawing d = cas.layOut();
    QCOMPARE(d.echeances.size(), std::size_t(2));
    QVERIFY(d.echeances[0].centre);
    // Four days are about 2.2 px here, far less than a 40 px date. There is no second row to move
    // to, so the later text goes and its mark stays.
    QVERIFY(!d.echeances[1].centre);
    QCOMPARE(d.echeances[1].x, x("05/09/2022"));
}

void TestFriseLayout::growingBars_data() {
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("x2");
    QTest::addColumn<double>("p");
    // A negative left edge stands for a missing segment, which works because the visible ones here
    // have positive positions.
    QTest::addColumn<double>("gauche"); // negative: not drawn
    QTest::addColumn<double>("droite");

    QTest::newRow("still") << 100.0 << 300.0 << 1.0 << 100.0 << 300.0;
    // The bar opens from its centre at 200: half of the 200 px width gives 100 px, from 150 to
    // 250.
    QTest::newRow("half grown, from the centre") << 100.0 << 300.0 << 0.5 << 150.0 << 250.0;
    QTest::newRow("not started") << 100.0 << 300.0 << 0.0 << -1.0 << -1.0;
    // This bar is 0.9 px wide, above the half pixel asked of a growing bar, and is still not
    // drawn. The full width has a threshold of its own, one pixel, whatever the progress.
    QTest::newRow("narrower than a pixel") << 100.0 << 100.9 << 1.0 << -1.0 << -1.0;
    // 0.002 of 200 px is 0.4 px, under the half pixel needed. The next row, with 0.003, gives 0.6
    // px, drawn 0.3 px each side of 200.
    QTest::newRow("under half a pixel drawn") << 100.0 << 300.0 << 0.002 << -1.0 << -1.0;
    QTest::newRow("over half a pixel drawn") << 100.0 << 300.0 << 0.003 << 199.7 << 200.3;
}

void TestFriseLayout::growingBars() {
    QFETCH(double, x1);
    QFETCH(double, x2);
    QFETCH(double, p);
    QFETCH(double, gauche);
    QFETCH(double, droite);
    const std::optional<Segment> segment = barreVisible({x1, x2}, p, 600);
    QCOMPARE(segment.has_value(), gauche >= 0);
    if (segment) {
        QCOMPARE(segment->gauche, gauche);
        QCOMPARE(segment->droite, droite);
    }
    // 0.875 is 1 - 0.5³: the growth is fast at first and slows towards its end. barreVisible is
    // given p directly, so the rows above are not bent by this curve.
    QCOMPARE(progression(0.5), 0.875);
}

void TestFriseLayout::roundedShapes_data() {
    QTest::addColumn<QPolygonF>("forme");
    QTest::addColumn<QRectF>("cadre");

    QTest::newRow("a bar") << rectangleArrondi(QRectF(10, 32, 100, 20), 2)
                           << QRectF(10, 32, 100, 20);
    // With a width of 1 and corners of 2, the corners must shrink to fit. Arcs of the full radius
    // would bulge out of the frame.
    QTest::newRow("a bar narrower than its corners")
        << rectangleArrondi(QRectF(10, 32, 1, 20), 2) << QRectF(10, 32, 1, 20);
    QTest::newRow("a dot") << circle(QPointF(50, 42), 4.25) << QRectF(45.75, 37.75, 8.5, 8.5);
    // The last argument is the full thickness: 4 gives caps of radius 2, which reach from -2 to 12
    // along the stroke.
    QTest::newRow("a round-ended stroke")
        << stadium(QPointF(0, 0), QPointF(10, 0), 4) << QRectF(-2, -2, 14, 4);
    // On a diagonal, the leftmost and topmost points of a cap lie inside its arc, 45 degrees from
    // the ends. The outline needs a vertex at these points, or the bounding box would fall short
    // of -1 and 11.
    QTest::newRow("a diagonal stroke reaches its end circles")
        << stadium(QPointF(10, 10), QPointF(0, 0), 2) << QRectF(-1, -1, 12, 12);
}

void TestFriseLayout::roundedShapes() {
    QFETCH(QPolygonF, forme);
    QFETCH(QRectF, cadre);
    const QRectF vu = forme.boundingRect();
    // The arcs are cut in pieces; the extremes fall on their ends.
    const double tolerance = 1e-9;
    // Points on an arc carry rounding errors, so the edges are compared within an absolute
    // tolerance. On failure the message gives the box found, which a bare false would not show.
    QVERIFY2(std::abs(vu.left() - cadre.left()) < tolerance &&
                 std::abs(vu.top() - cadre.top()) < tolerance &&
                 std::abs(vu.right() - cadre.right()) < tolerance &&
                 std::abs(vu.bottom() - cadre.bottom()) < tolerance,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(vu.left())
                            .arg(vu.top())
                            .arg(vu.width())
                            .arg(vu.height())));
}

// A core application is enough, as text is measured by plain functions and no font or window is
// used. The test can thus run without a display.
QTEST_GUILESS_MAIN(TestFriseLayout)
#include "tst_frise_layout.moc"
