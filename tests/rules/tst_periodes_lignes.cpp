/*
 * Checks the functions that repair, edit and display period rows, on Json rows built by hand.
 * row() makes a complete row and text() turns Json into one string, so whole rows compare in a
 * single step. Tests with a _data method run once per table row, while ligneParDefaut and
 * reparationGardeLesLignes run once. Several tables also hold rows that are null or lack members,
 * which the functions must accept without a repair beforehand.
 */
#include "rules/PeriodesLignes.h"
#include "rules/PeriodesSaisie.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::rules::periodes;

namespace {

// Every member is present and the type is "auto". Arguments left out become empty strings, the
// same as in a default row, so a test names only the members it is about.
Json row(const char* debut, const char* fin, const char* indicatif = "", const char* echeance = "",
         const char* immat = "") {
    return Json{{rules::periodes::TYPE, "auto"},       {rules::periodes::DEBUT, debut},
                {rules::periodes::FIN, fin},           {rules::periodes::INDICATIF, indicatif},
                {rules::periodes::ECHEANCE, echeance}, {rules::periodes::IMMAT, immat}};
}

// The order of the members counts in this text, so two rows with equal values in a different order
// do not compare equal.
QString text(const Json& value) {
    return QString::fromStdString(dumpCompact(value));
}

} // namespace

// The period row record: repair of stored lists, what each field stores when it is left, the
// month count a row shows, and the plate groups.
class TestPeriodesLignes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ligneParDefaut();
    void reparerPeriodes_data();
    void reparerPeriodes();
    void reparationGardeLesLignes();
    void valeurSaisie_data();
    void valeurSaisie();
    void videEtContenu_data();
    void videEtContenu();
    void typeBascule_data();
    void typeBascule();
    void moisLigne_data();
    void moisLigne();
    void couleursCycliques_data();
    void couleursCycliques();
    void groupesImmat_data();
    void groupesImmat();
};

// Fixes both the content and the member order of a new row: six members, type "auto", and empty
// strings rather than nulls for the rest.
void TestPeriodesLignes::ligneParDefaut() {
    QCOMPARE(text(rules::periodes::ligneParDefaut()),
             uR"({"type":"auto","debut":"","fin":"","indicatif":"","echeance":"","immat":""})"_s);
}

void TestPeriodesLignes::reparerPeriodes_data() {
    QTest::addColumn<Json>("data");
    QTest::addColumn<int>("taille");

    // A list is filled up to 20 rows, and a member that is missing or is not a list is replaced by
    // 20 default ones.
    QTest::newRow("membre absent") << Json::object() << 20;
    QTest::newRow("pas une liste") << Json{{rules::periodes::PERIODES, "texte"}} << 20;
    QTest::newRow("liste vide") << Json{{rules::periodes::PERIODES, Json::array()}} << 20;
    Json douze = Json::array();
    for (int i = 0; i < 12; ++i)
        douze.push_back(row("01/01/2020", "01/01/2021"));
    QTest::newRow("12 lignes") << Json{{rules::periodes::PERIODES, douze}} << 20;
    Json vingtCinq = Json::array();
    for (int i = 0; i < 25; ++i)
        vingtCinq.push_back(row("", ""));
    // 20 is a minimum, not a limit: a longer list must not lose rows.
    QTest::newRow("25 lignes restent 25") << Json{{rules::periodes::PERIODES, vingtCinq}} << 25;
    // The data itself is replaced by an object here, as a number cannot hold the list.
    QTest::newRow("données qui ne sont pas un objet") << Json(42) << 20;
}

void TestPeriodesLignes::reparerPeriodes() {
    QFETCH(Json, data);
    QFETCH(int, taille);
    // Repairs data in place and returns a reference to the list inside it, not to a copy.
    const Json& lignes = rules::periodes::reparerPeriodes(data);
    QVERIFY(data.is_object());
    // Compares addresses: a caller that writes through the returned list must be changing data
    // itself. The check for an object comes first because a key can only be looked up in one.
    QVERIFY(&lignes == &data[rules::periodes::PERIODES]);
    QCOMPARE(static_cast<int>(lignes.size()), taille);
    for (const Json& ligne : lignes) {
        QVERIFY(ligne.is_object());
        QVERIFY(ligne.contains("echeance") && ligne.at("echeance").is_string());
        QVERIFY(ligne.contains("immat") && ligne.at("immat").is_string());
    }
}

void TestPeriodesLignes::reparationGardeLesLignes() {
    // 12 stored rows, one without échéance nor plate, one null: they keep their positions and
    // rows 13 to 20 are default rows.
    Json lignes = Json::array();
    for (int i = 0; i < 12; ++i)
        lignes.push_back(row("01/01/2020", "01/01/2021", "", "01/01", "AB-123-CD"));
    // Lacks two members, which the repair must add as empty strings while it keeps the four stored
    // values.
    lignes[3] = Json{{rules::periodes::TYPE, "moto"},
                     {rules::periodes::DEBUT, "05/05/2015"},
                     {rules::periodes::FIN, ""},
                     {rules::periodes::INDICATIF, "x"}};
    // A null row becomes a default row instead of being removed, otherwise rows 9 to 12 would move
    // up by one.
    lignes[7] = nullptr;
    // The extra member shows that the repair leaves the rest of the data alone.
    Json data{{rules::periodes::PERIODES, lignes}, {"commentaire", "gardé"}};
    rules::periodes::reparerPeriodes(data);

    const Json& repare = data[rules::periodes::PERIODES];
    QCOMPARE(repare.size(), std::size_t(20));
    QCOMPARE(text(repare[0]), text(row("01/01/2020", "01/01/2021", "", "01/01", "AB-123-CD")));
    QCOMPARE(
        text(repare[3]),
        uR"({"type":"moto","debut":"05/05/2015","fin":"","indicatif":"x","echeance":"","immat":""})"_s);
    QCOMPARE(text(repare[7]), text(rules::periodes::ligneParDefaut()));
    // Indexes 12 to 19 are the rows added to reach 20.
    for (std::size_t i = 12; i < 20; ++i)
        QCOMPARE(text(repare[i]), text(rules::periodes::ligneParDefaut()));
    QCOMPARE(text(data["commentaire"]), u"\"gardé\""_s);

    // A repaired list is left as it is.
    const Json avant = data;
    rules::periodes::reparerPeriodes(data);
    QCOMPARE(text(data), text(avant));
}

void TestPeriodesLignes::valeurSaisie_data() {
    QTest::addColumn<Champ>("champ");
    QTest::addColumn<QString>("tape");
    QTest::addColumn<QString>("stocke");
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<bool>("erreur");

    // The value stored before the edit. A refused date gives it back with the error flag set, so
    // bad typing does not destroy a good date.
    const QString ancien = u"15/06/2019"_s;
    // Dates are stored in full, with a four-digit year: 010323 becomes 01/03/2023.
    QTest::newRow("début 010323") << Champ::Debut << u"010323"_s << ancien << u"01/03/2023"_s
                                  << false;
    QTest::newRow("fin 1/2/24 entouré de blancs")
        << Champ::Fin << u" 1/2/24 "_s << QString() << u"01/02/2024"_s << false;
    // April has 30 days, so this date does not exist and the stored one comes back.
    QTest::newRow("début 31/04/2023 refusé")
        << Champ::Debut << u"31/04/2023"_s << ancien << ancien << true;
    // The error is raised even when there is no earlier value to go back to.
    QTest::newRow("fin illisible, rien avant")
        << Champ::Fin << u"hier"_s << QString() << QString() << true;
    // A blank field is a deliberate deletion: it empties the value and is not an error.
    QTest::newRow("début effacé") << Champ::Debut << u"   "_s << ancien << QString() << false;
    QTest::newRow("échéance 1/3") << Champ::Echeance << u"1/3"_s << QString() << u"01/03"_s
                                  << false;
    QTest::newRow("échéance 12/03/2024")
        << Champ::Echeance << u"12/03/2024"_s << QString() << u"12/03"_s << false;
    // Unlike the two dates, an échéance that cannot be read is kept as typed, trimmed, without an
    // error.
    QTest::newRow("échéance 15 gardée")
        << Champ::Echeance << u" 15 "_s << QString() << u"15"_s << false;
    QTest::newRow("échéance 32/01 gardée")
        << Champ::Echeance << u"32/01"_s << QString() << u"32/01"_s << false;
    QTest::newRow("échéance vide") << Champ::Echeance << u" "_s << u"01/03"_s << QString() << false;
    QTest::newRow("immat ab123cd")
        << Champ::Immat << u"ab123cd"_s << QString() << u"AB-123-CD"_s << false;
    // A plate that does not fit the current format is still put in capitals, with its inner blanks
    // kept.
    QTest::newRow("immat ab 12 cd")
        << Champ::Immat << u"ab 12 cd"_s << QString() << u"AB 12 CD"_s << false;
    QTest::newRow("immat blanche")
        << Champ::Immat << u"  "_s << u"AB-123-CD"_s << QString() << false;
    QTest::newRow("indicatif") << Champ::Indicatif << u"  Allianz  "_s << QString() << u"Allianz"_s
                               << false;
}

void TestPeriodesLignes::valeurSaisie() {
    QFETCH(Champ, champ);
    QFETCH(QString, tape);
    QFETCH(QString, stocke);
    QFETCH(QString, valeur);
    QFETCH(bool, erreur);
    const Saisie saisie = rules::periodes::valeurSaisie(champ, tape, stocke);
    QCOMPARE(saisie.valeur, valeur);
    QCOMPARE(saisie.erreur, erreur);
}

void TestPeriodesLignes::videEtContenu_data() {
    QTest::addColumn<Json>("ligne");
    QTest::addColumn<bool>("videPourTri");
    QTest::addColumn<bool>("contenu");

    // The two answers are not opposites. Sorting looks at the start, the end and the indicatif,
    // while content also counts the échéance and the plate. The type counts for neither, so an
    // empty moto row is still empty.
    QTest::newRow("ligne par défaut") << rules::periodes::ligneParDefaut() << true << false;
    QTest::newRow("moto vide") << Json{{rules::periodes::TYPE, "moto"}} << true << false;
    QTest::newRow("début seul") << row("01/01/2020", "") << false << true;
    QTest::newRow("fin seule") << row("", "01/01/2020") << false << true;
    QTest::newRow("indicatif seul") << row("", "", "x") << false << true;
    // Empty for sorting and yet with content: such a row must not be treated as blank just because
    // it has no dates.
    QTest::newRow("échéance seule") << row("", "", "", "01/03") << true << true;
    QTest::newRow("immat seule") << row("", "", "", "", "AB-123-CD") << true << true;
    // Any text in a date member counts, whether or not it can be read as a date.
    QTest::newRow("date illisible") << row("n'importe", "") << false << true;
    QTest::newRow("null") << Json() << true << false;
}

void TestPeriodesLignes::videEtContenu() {
    QFETCH(Json, ligne);
    QFETCH(bool, videPourTri);
    QFETCH(bool, contenu);
    QCOMPARE(estVidePourTri(ligne), videPourTri);
    QCOMPARE(aDuContenu(ligne), contenu);
}

void TestPeriodesLignes::typeBascule_data() {
    QTest::addColumn<Json>("ligne");
    QTest::addColumn<bool>("moto");
    QTest::addColumn<QString>("bascule");

    QTest::newRow("auto") << Json{{rules::periodes::TYPE, "auto"}} << false << u"moto"_s;
    QTest::newRow("moto") << Json{{rules::periodes::TYPE, "moto"}} << true << u"auto"_s;
    // Only the exact text "moto" means moto. A missing type or one in capitals is taken as auto,
    // so the switch gives "moto".
    QTest::newRow("type absent") << Json::object() << false << u"moto"_s;
    QTest::newRow("type inconnu") << Json{{rules::periodes::TYPE, "MOTO"}} << false << u"moto"_s;
}

void TestPeriodesLignes::typeBascule() {
    QFETCH(Json, ligne);
    QFETCH(bool, moto);
    QFETCH(QString, bascule);
    QCOMPARE(estMoto(ligne), moto);
    QCOMPARE(rules::periodes::typeBascule(ligne), bascule);
}

void TestPeriodesLignes::moisLigne_data() {
    QTest::addColumn<Json>("ligne");
    QTest::addColumn<int>("seuil");
    QTest::addColumn<bool>("compte");
    QTest::addColumn<int>("mois");
    QTest::addColumn<QString>("duree");

    // The period is 2 years, 11 months and 30 days: 35 whole months, plus one because the 30 days
    // left reach the threshold of 15.
    QTest::newRow("trois ans") << row("01/01/2020", "31/12/2022") << 15 << true << 36
                               << u"2 ans, 11 mois, 30 j"_s;
    QTest::newRow("un an") << row("01/01/2024", "01/01/2025") << 15 << true << 12 << u"1 an"_s;
    // The threshold is inclusive: 14 days count as no month at 15 but as one month at 14. The
    // duration text is the same in both cases.
    QTest::newRow("14 jours") << row("01/01/2024", "15/01/2024") << 15 << true << 0 << u"14 j"_s;
    QTest::newRow("14 jours, seuil 14")
        << row("01/01/2024", "15/01/2024") << 14 << true << 1 << u"14 j"_s;
    // The end must come after the start. The same day gives no count at all, which differs from
    // the 14-day row above, where there is a count and it is 0.
    QTest::newRow("fin le jour du début")
        << row("10/05/2024", "10/05/2024") << 15 << false << 0 << QString();
    QTest::newRow("fin avant le début")
        << row("10/05/2024", "10/05/2023") << 15 << false << 0 << QString();
    QTest::newRow("fin absente") << row("10/05/2024", "") << 15 << false << 0 << QString();
    // 31/04/2025 does not exist, so the row is treated as if its end were missing.
    QTest::newRow("date illisible")
        << row("10/05/2024", "31/04/2025") << 15 << false << 0 << QString();
    QTest::newRow("membres manquants") << Json::object() << 15 << false << 0 << QString();
}

void TestPeriodesLignes::moisLigne() {
    QFETCH(Json, ligne);
    QFETCH(int, seuil);
    QFETCH(bool, compte);
    QFETCH(int, mois);
    QFETCH(QString, duree);
    const std::optional<MoisLigne> resultat = rules::periodes::moisLigne(ligne, seuil);
    QCOMPARE(resultat.has_value(), compte);
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    if (resultat)
        QCOMPARE(*resultat, (MoisLigne{mois, duree}));
    // The displayed figure merges the two cases: it is 0 both for a row without a count and for a
    // count of 0 months.
    QCOMPARE(moisAffiches(ligne, seuil), mois);
}

void TestPeriodesLignes::couleursCycliques_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("couleur");

    // There are eight colours: 8 comes back to the first, and 17 = 2 × 8 + 1 to the second.
    QTest::newRow("0") << 0 << u"#6366f1"_s;
    QTest::newRow("1") << 1 << u"#f59e0b"_s;
    QTest::newRow("7") << 7 << u"#a78bfa"_s;
    QTest::newRow("8 revient au premier") << 8 << u"#6366f1"_s;
    QTest::newRow("17") << 17 << u"#f59e0b"_s;
    // In C++ -1 % 8 is -1, so a plain remainder would index before the first colour. The expected
    // result is the last one.
    QTest::newRow("-1") << -1 << u"#a78bfa"_s;
}

void TestPeriodesLignes::couleursCycliques() {
    QFETCH(int, index);
    QFETCH(QString, couleur);
    QCOMPARE(getImmatColor(index), couleur);
}

void TestPeriodesLignes::groupesImmat_data() {
    QTest::addColumn<Json>("lignes");
    QTest::addColumn<QStringList>("attendus");

    Json neuf = Json::array();
    QStringList neufAttendus;
    // Nine plates for eight colours, from AA-100-BB to AA-108-BB, so the last must share the
    // colour of the first.
    for (int i = 0; i < 9; ++i) {
        const std::string plaque = "AA-10" + std::to_string(i) + "-BB";
        neuf.push_back(row("01/01/2020", "01/01/2021", "", "", plaque.c_str()));
        neufAttendus << QString::fromStdString(plaque) + u' ' + getImmatColor(i);
    }
    QTest::newRow("neuf plaques") << neuf << neufAttendus;
    // The expected colours come from getImmatColor itself, so this fixes the ninth one by its
    // literal value.
    QVERIFY(neufAttendus.last().endsWith(u"#6366f1"_s));

    // A plate forms a group only if its row has both a start and an end.
    QTest::newRow("plaque sur une ligne sans fin")
        << Json::array({row("01/01/2020", "", "", "", "AB-123-CD")}) << QStringList();
    QTest::newRow("plaque sur une ligne sans début")
        << Json::array({row("", "01/01/2020", "", "", "AB-123-CD")}) << QStringList();
    // Plates are compared trimmed and in capitals. The colour follows the rank of the group, not
    // of the row: XY-999-ZZ is on the third row but gets the second colour.
    QTest::newRow("même plaque, casse et blancs")
        << Json::array({row("01/01/2020", "01/01/2021", "", "", " ab 12 cd "),
                        row("01/01/2021", "01/01/2022", "", "", "AB 12 CD"),
                        row("01/01/2022", "01/01/2023", "", "", "XY-999-ZZ")})
        << QStringList{u"AB 12 CD #6366f1"_s, u"XY-999-ZZ #f59e0b"_s};
    // Dates only have to be filled in here, not readable.
    QTest::newRow("dates non lues")
        << Json::array({row("bientôt", "plus tard", "", "", "AB-123-CD")})
        << QStringList{u"AB-123-CD #6366f1"_s};
    QTest::newRow("sans plaque") << Json::array({row("01/01/2020", "01/01/2021")}) << QStringList();
    QTest::newRow("pas une liste") << Json("x") << QStringList();
}

void TestPeriodesLignes::groupesImmat() {
    QFETCH(Json, lignes);
    QFETCH(QStringList, attendus);
    QStringList groupes;
    // Plate and colour are joined into one text per group, so the comparison covers the order of
    // the groups as well.
    for (const ImmatGroup& groupe : getImmatGroups(lignes))
        groupes << groupe.immat + u' ' + groupe.color;
    QCOMPARE(groupes, attendus);
}

QTEST_GUILESS_MAIN(TestPeriodesLignes)
#include "tst_periodes_lignes.moc"
