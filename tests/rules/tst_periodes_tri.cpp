/*
 * Checks the sorting of period rows: the direction a click on a column gives, the columns that can
 * be sorted, and the order sortLignes leaves the rows in. Small builders make JSON rows, the
 * sorting tests reorder a list in place, and noms turns the result into short names that are
 * compared with the expected ones. The row sets mix blank rows, unreadable values and equal keys,
 * so one expected list pins down the comparison, the place of the blank rows and the order of ties
 * together.
 */
#include "rules/PeriodesLignes.h"
#include "rules/PeriodesTri.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::rules::periodes;

namespace {

// A row named by its label; blank rows (no dates, no label) are named by their plate.
Json row(const char* nom, const char* debut, const char* fin, const char* echeance = "",
         const char* type = "auto", const char* immat = "") {
    // Arguments left out give an empty anniversary, the type "auto" and an empty plate. The label
    // is what noms reads back, so it should be unique within a list.
    return Json{{rules::periodes::TYPE, type},         {rules::periodes::DEBUT, debut},
                {rules::periodes::FIN, fin},           {rules::periodes::INDICATIF, nom},
                {rules::periodes::ECHEANCE, echeance}, {rules::periodes::IMMAT, immat}};
}

// The type and plate are filled, and sometimes the anniversary, yet such a row is expected at the
// bottom: these fields do not stop it from counting as blank.
Json blank(const char* nom, const char* echeance = "") {
    return Json{{rules::periodes::TYPE, "auto"},
                {rules::periodes::DEBUT, ""},
                {rules::periodes::FIN, ""},
                {rules::periodes::INDICATIF, ""},
                {rules::periodes::ECHEANCE, echeance},
                {rules::periodes::IMMAT, nom}};
}

QStringList noms(const Json& lignes) {
    QStringList resultat;
    for (const Json& ligne : lignes) {
        const QString indicatif = champ(ligne, INDICATIF);
        // The prefix keeps blank rows apart from labelled ones in the expected lists: a blank row
        // with plate 1 reads vide:1.
        resultat << (indicatif.isEmpty() ? u"vide:"_s + champ(ligne, IMMAT) : indicatif);
    }
    return resultat;
}

// Rows for the start-date sorts: two blank rows among them, one with only an end date.
Json lignesDebut() {
    // April has 30 days, so 31/04/2012 is no date and illisible ranks with finSeule, which has no
    // start. Its end, 01/01/2013, is valid and still counts in the sort by end.
    return Json::array({row("A", "01/01/2015", "01/01/2016"), blank("1", "01/03"),
                        row("B", "01/01/2018", "01/01/2019"), row("finSeule", "", "01/01/2020"),
                        blank("2"), row("D", "01/01/2010", "01/01/2011"),
                        row("illisible", "31/04/2012", "01/01/2013")});
}

// Dated rows with anniversaries, one of them not valid, and a blank one.
Json lignesEcheance() {
    // Anniversaries are day/month: the order in the year is 05/01, 10/03, 20/03, 01/12, whereas
    // comparing the texts would put 01/12 before 05/01. The spaces around 10/03 must not matter,
    // and 15 has no month, so it ranks after the readable ones.
    return Json::array({row("dec", "01/01/2020", "01/01/2021", "01/12"), blank("1"),
                        row("quinze", "01/01/2020", "01/01/2021", "15"),
                        row("jan", "01/01/2020", "01/01/2021", "05/01"),
                        row("mars", "01/01/2020", "01/01/2021", "20/03"),
                        row("espaces", "01/01/2020", "01/01/2021", " 10/03 ")});
}

// Lengths in months: 12 for douze, 6 for sixMois, and 0 when the end is before the start, on the
// same day or absent. The three zeros are equal keys.
Json lignesMois() {
    return Json::array(
        {row("douze", "01/01/2020", "01/01/2021"), blank("1"),
         row("sixMois", "01/01/2020", "01/07/2020"), row("finAvant", "01/01/2020", "01/01/2019"),
         row("memeJour", "01/01/2020", "01/01/2020"), row("sansFin", "01/01/2020", "")});
}

// The labelled rows all have a start date, so an empty type or plate puts sansType first in an
// ascending sort without making it a blank row.
Json lignesTexte() {
    return Json::array({row("moto", "01/01/2020", "", "", "moto", "ÉCOLE"), blank("1"),
                        row("auto", "01/01/2020", "", "", "auto", "ECZ"),
                        row("sansType", "01/01/2020", "", "", "", ""),
                        row("auto2", "01/01/2020", "", "", "auto", "AB-123-CD")});
}

} // namespace

// Sorting the rows by a column: blank rows always last, the column's comparison, the whole
// comparison reversed for a descending sort, equal rows in their previous order.
class TestPeriodesTri : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sensApresClic_data();
    void sensApresClic();
    void tri_data();
    void tri();
    void triStable();
    void colonnesTriables();
};

void TestPeriodesTri::sensApresClic_data() {
    QTest::addColumn<QString>("colonne");
    QTest::addColumn<QString>("sens");
    QTest::addColumn<QString>("clic");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("premier tri") << QString() << QString() << u"debut"_s << u"asc"_s;
    QTest::newRow("même colonne, asc") << u"debut"_s << u"asc"_s << u"debut"_s << u"desc"_s;
    QTest::newRow("même colonne, desc") << u"debut"_s << u"desc"_s << u"debut"_s << u"asc"_s;
    // Only asc turns into desc on the same column; an unknown direction gives asc, as desc does.
    QTest::newRow("même colonne, sens inconnu") << u"fin"_s << u"x"_s << u"fin"_s << u"asc"_s;
    QTest::newRow("autre colonne") << u"debut"_s << u"asc"_s << u"fin"_s << u"asc"_s;
    QTest::newRow("autre colonne après desc") << u"debut"_s << u"desc"_s << u"mois"_s << u"asc"_s;
}

// Qt Test runs this once for each row of sensApresClic_data. The QFETCH names and types must match
// the columns declared there.
void TestPeriodesTri::sensApresClic() {
    QFETCH(QString, colonne);
    QFETCH(QString, sens);
    QFETCH(QString, clic);
    QFETCH(QString, attendu);
    QCOMPARE(rules::periodes::sensApresClic(colonne, sens, clic), attendu);
}

void TestPeriodesTri::tri_data() {
    QTest::addColumn<Json>("lignes");
    QTest::addColumn<QString>("colonne");
    QTest::addColumn<bool>("desc");
    QTest::addColumn<QStringList>("attendu");

    QTest::newRow("début asc") << lignesDebut() << u"debut"_s << false
                               << QStringList{u"D"_s,        u"A"_s,         u"B"_s,
                                              u"finSeule"_s, u"illisible"_s, u"vide:1"_s,
                                              u"vide:2"_s};
    // Reversing the comparison brings the two rows without a readable start to the top, in their
    // list order because they are equal, then 2018, 2015 and 2010. The blank rows take no part in
    // the reversal.
    QTest::newRow("début desc: sans début en tête, vides en bas")
        << lignesDebut() << u"debut"_s << true
        << QStringList{u"finSeule"_s, u"illisible"_s, u"B"_s,     u"A"_s,
                       u"D"_s,        u"vide:1"_s,    u"vide:2"_s};
    QTest::newRow("fin asc") << lignesDebut() << u"fin"_s << false
                             << QStringList{u"D"_s,        u"illisible"_s, u"A"_s,     u"B"_s,
                                            u"finSeule"_s, u"vide:1"_s,    u"vide:2"_s};
    QTest::newRow("échéance asc") << lignesEcheance() << u"echeance"_s << false
                                  << QStringList{u"jan"_s, u"espaces"_s, u"mars"_s,
                                                 u"dec"_s, u"quinze"_s,  u"vide:1"_s};
    QTest::newRow("échéance desc")
        << lignesEcheance() << u"echeance"_s << true
        << QStringList{u"quinze"_s, u"dec"_s, u"mars"_s, u"espaces"_s, u"jan"_s, u"vide:1"_s};
    QTest::newRow("mois asc: zéro mois en tête")
        << lignesMois() << u"mois"_s << false
        << QStringList{u"finAvant"_s, u"memeJour"_s, u"sansFin"_s,
                       u"sixMois"_s,  u"douze"_s,    u"vide:1"_s};
    // The three rows of zero months move below the others but are not reversed among themselves.
    QTest::newRow("mois desc") << lignesMois() << u"mois"_s << true
                               << QStringList{u"douze"_s,    u"sixMois"_s, u"finAvant"_s,
                                              u"memeJour"_s, u"sansFin"_s, u"vide:1"_s};
    QTest::newRow("type asc: vide, auto, moto")
        << lignesTexte() << u"type"_s << false
        << QStringList{u"sansType"_s, u"auto"_s, u"auto2"_s, u"moto"_s, u"vide:1"_s};
    QTest::newRow("type desc") << lignesTexte() << u"type"_s << true
                               << QStringList{u"moto"_s, u"auto"_s, u"auto2"_s, u"sansType"_s,
                                              u"vide:1"_s};
    // French collation: É sorts with E, so ÉCOLE comes before ECZ.
    QTest::newRow("immat asc, collation française")
        << lignesTexte() << u"immat"_s << false
        << QStringList{u"sansType"_s, u"auto2"_s, u"moto"_s, u"auto"_s, u"vide:1"_s};
}

void TestPeriodesTri::tri() {
    QFETCH(Json, lignes);
    QFETCH(QString, colonne);
    QFETCH(bool, desc);
    QFETCH(QStringList, attendu);
    // QFETCH made a local copy of the list, which is reordered in place here.
    sortLignes(lignes, colonne, desc, 15);
    QCOMPARE(noms(lignes), attendu);
}

void TestPeriodesTri::triStable() {
    // Equal keys keep their order in both directions, and so do the blank rows.
    Json lignes =
        Json::array({row("a1", "01/01/2020", ""), blank("x"), row("b", "01/01/2019", ""),
                     row("a2", "01/01/2020", ""), blank("y"), row("a3", "01/01/2020", "")});
    sortLignes(lignes, u"debut", false, 15);
    // The extra parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    QCOMPARE(noms(lignes),
             (QStringList{u"b"_s, u"a1"_s, u"a2"_s, u"a3"_s, u"vide:x"_s, u"vide:y"_s}));
    // This sorts the result of the first sort, not the original list. Reversing that whole list
    // would give a3, a2, a1; here the three stay in order and b, of 2019, moves behind them.
    sortLignes(lignes, u"debut", true, 15);
    QCOMPARE(noms(lignes),
             (QStringList{u"a1"_s, u"a2"_s, u"a3"_s, u"b"_s, u"vide:x"_s, u"vide:y"_s}));

    // Not a list: left alone.
    Json texte("pas une liste");
    // The compact text of a JSON string includes its quotes, hence the escaped ones in the
    // expected value.
    sortLignes(texte, u"debut", false, 15);
    QCOMPARE(QString::fromStdString(dumpCompact(texte)), u"\"pas une liste\""_s);
}

void TestPeriodesTri::colonnesTriables() {
    // The column name doubles as the failure message, so a failed check says which column was
    // refused.
    for (const char* colonne : {"type", "debut", "fin", "mois", "echeance", "immat"})
        QVERIFY2(estColonneTriable(QString::fromLatin1(colonne)), colonne);
    QVERIFY(!estColonneTriable(u"indicatif"));
    QVERIFY(!estColonneTriable(u"#"));
    QVERIFY(!estColonneTriable(u""));
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPeriodesTri)
#include "tst_periodes_tri.moc"
