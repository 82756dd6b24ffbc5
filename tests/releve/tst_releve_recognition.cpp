/*
 * Builds pages in memory and checks which values recognize() reads from them and which printed
 * values it passes over. A page is laid out by coordinates with PageBuilder, turned into a
 * document and handed to recognize(); the Releve is then compared in normalised form, with dates
 * as dd/mm/yyyy, plates with dashes and coefficients with a point. Several tests share one
 * labelled form, so moving or rewording a line there affects more than one of them. The
 * table-driven tests build a small page per row instead.
 */
#include "PageBuilder.h"
#include "releve/Releve.h"

#include <QTest>

using namespace ravelune::releve;
using ravelune::testing::PageBuilder;

namespace {

// An absent value becomes an empty string, so one QCOMPARE can check both a value and its absence.
QString field(const Releve& r, Correction c) {
    const Value& v = r.correction(c);
    return v.present() ? v.text : QString();
}

// A labelled form with the usual distractors beside the values that count.
PageBuilder form() {
    // Arguments are x, y and text for at(), and y with x/text pairs for row(). Tests below rely on
    // these positions, above all on the y of the coefficient lines.
    PageBuilder b;
    b.at(40, 30, QStringLiteral("Assurances Pélicorne"), 16);
    b.at(330, 30, QStringLiteral("RELEVÉ D'INFORMATIONS"));
    b.at(330, 46, QStringLiteral("Établi le 20/06/2024"));
    b.at(330, 60, QStringLiteral("Demande reçue le 10/06/2024"));
    b.row(90, {{40, "Souscripteur :"}, {200, "Mme LEROUXEL Claire"}});
    b.row(106, {{40, "Date de naissance :"}, {200, "06/11/1960"}});
    b.row(122, {{40, "Date de souscription :"}, {200, "01/06/2017"}});
    b.row(138, {{40, "Échéance principale :"}, {200, "01/06"}});
    b.row(154, {{40, "Situation :"}, {200, "En cours"}});
    b.row(170, {{40, "Immatriculation :"}, {200, "KN 096 GJ"}});
    b.row(186, {{40, "1re mise en circulation :"}, {200, "22/06/2009"}});
    // Two drivers share the table, and a date belongs to the heading above it. The expected
    // licence date is the principal driver's, 23/01/1980, and not 12/03/1976 from the row below.
    b.row(210, {{40, "Conducteur"}, {250, "Date de naissance"}, {400, "Permis obtenu le"}});
    b.row(226, {{40, "LEROUXEL Claire (principal)"}, {250, "06/11/1960"}, {400, "23/01/1980"}});
    b.row(242, {{40, "MARTIN Paul (secondaire)"}, {250, "25/01/1958"}, {400, "12/03/1976"}});
    // 0,57 is the starting coefficient and must lose to the applicable one. The applicable and
    // forecast lines both print 0,50, so the value alone can't show which was taken; the position
    // check in everyValueKnowsWhereItWasPrinted does.
    b.at(40, 270, QStringLiteral("Coefficient à la souscription : 0,57"));
    b.at(40, 286, QStringLiteral("Coefficient applicable à l'échéance du 01/06/2024 : 0,50"));
    b.at(40, 302, QStringLiteral("Coefficient prévisionnel à la prochaine échéance : 0,50"));
    b.at(40, 330, QStringLiteral("SINISTRES"));
    b.row(346, {{40, "Survenu le"},
                {120, "Déclaré le"},
                {200, "Nature"},
                {380, "Resp."},
                {460, "Franchise"}});
    b.row(362, {{40, "17/12/2019"},
                {120, "02/01/2020"},
                {200, "Accrochage"},
                {380, "50 %"},
                {460, "50,00 €"}});
    b.row(378, {{40, "03/03/2021"},
                {120, "05/03/2021"},
                {200, "Bris de glace"},
                {380, "0 %"},
                {460, "—"}});
    // Numbers that look like coefficients but describe the general rule, not this contract.
    b.at(40, 420,
         QStringLiteral("Le coefficient de réduction-majoration est de 0,95 par année "
                        "sans sinistre et de 1,25 par sinistre responsable ; il ne peut "
                        "être inférieur à 0,50 ni supérieur à 3,50."));
    b.at(500, 800, QStringLiteral("Page 1/1"));
    return b;
}

} // namespace

// Fields read from hand-built pages: synonyms, layouts, and the values that must not be taken.
class TestReleveRecognition : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formGivesItsValues();
    void distractorsAreNotTaken();
    void claimsTakeTheirOccurrenceDateAndShare();
    void everyValueKnowsWhereItWasPrinted();
    // Qt Test finds the table by the _data suffix and runs the matching slot once for each row, so
    // the two names must stay in step.
    void labelSynonyms_data();
    void labelSynonyms();
    void insurerAtTheHeadOfThePage_data();
    void insurerAtTheHeadOfThePage();
    void proseLetterWithDatesInWords();
    void documentsThatAreNotStatements_data();
    void documentsThatAreNotStatements();
};

void TestReleveRecognition::formGivesItsValues() {
    const Releve r = recognize(form().document());
    QVERIFY(r.ok);
    QCOMPARE(field(r, Correction::NomSouscripteur), QStringLiteral("LEROUXEL Claire"));
    QCOMPARE(field(r, Correction::DateNaissance), QStringLiteral("06/11/1960"));
    QCOMPARE(field(r, Correction::DateReleve), QStringLiteral("20/06/2024"));
    QCOMPARE(field(r, Correction::Immatriculation), QStringLiteral("KN-096-GJ"));
    QCOMPARE(field(r, Correction::DateImmatriculation), QStringLiteral("22/06/2009"));
    // A failed QCOMPARE leaves the test function, so the indexing below isn't reached with an
    // empty list.
    QCOMPARE(r.periodes.size(), std::size_t(1));
    QCOMPARE(r.periodes[0].debut.text, QStringLiteral("01/06/2017"));
    // With no end date printed and the situation "En cours", the period is closed at the
    // statement's issue date.
    QCOMPARE(r.periodes[0].fin.text, QStringLiteral("20/06/2024")); // still running
    QCOMPARE(r.periodes[0].echeance.text, QStringLiteral("01/06"));
    QCOMPARE(r.periodes[0].indicatif.text, QStringLiteral("Pélicorne"));
    QCOMPARE(field(r, Correction::Resiliation), QString());
}

void TestReleveRecognition::distractorsAreNotTaken() {
    const Releve r = recognize(form().document());
    QCOMPARE(field(r, Correction::CrmDeclare), QStringLiteral("0.50"));
    QCOMPARE(field(r, Correction::CrmDate), QStringLiteral("01/06/2024"));
    QCOMPARE(field(r, Correction::DatePermis), QStringLiteral("23/01/1980"));
}

void TestReleveRecognition::claimsTakeTheirOccurrenceDateAndShare() {
    const Releve r = recognize(form().document());
    QCOMPARE(r.sinistres.size(), std::size_t(2));
    QCOMPARE(r.sinistres[0].date.text, QStringLiteral("17/12/2019"));
    QCOMPARE(r.sinistres[0].type.text, QStringLiteral("Matériel"));
    QCOMPARE(r.sinistres[0].resp.text, QStringLiteral("50%"));
    QCOMPARE(r.sinistres[1].type.text, QStringLiteral("Bris de glace"));
    QVERIFY(!r.sinistres[1].resp.present()); // a share only for Matériel and Corporel
}

void TestReleveRecognition::everyValueKnowsWhereItWasPrinted() {
    const Releve r = recognize(form().document());
    const Value& crm = r.correction(Correction::CrmDeclare);
    QCOMPARE(crm.source.page, 1);
    // The source keeps the printed comma, while the field's own text is the normalised 0.50.
    QCOMPARE(crm.source.text, QStringLiteral("0,50"));
    // The applicable line is placed at y 286 and the forecast at 302. A box top from 286 to under
    // 290 therefore shows that the applicable line was read, although both print the same number.
    QVERIFY(crm.source.box.top() >= 286 && crm.source.box.top() < 290);
    QVERIFY(crm.confidence >= kConfidenceBar && crm.confidence <= 1);
}

void TestReleveRecognition::labelSynonyms_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("read");
    const int naissance = int(Correction::DateNaissance);
    const int permis = int(Correction::DatePermis);
    const int nom = int(Correction::NomSouscripteur);
    const int crm = int(Correction::CrmDeclare);
    QTest::newRow("assuré") << "Assuré :"
                            << "M. Yann DELAGRANGE" << nom << "Yann DELAGRANGE";
    QTest::newRow("sociétaire") << "Sociétaire"
                                << "DUPONT Marie" << nom << "DUPONT Marie";
    QTest::newRow("titulaire") << "Titulaire du contrat"
                               << "Mme Léa ROUX" << nom << "Léa ROUX";
    QTest::newRow("preneur") << "Preneur d'assurance :"
                             << "Paul MARTIN" << nom << "Paul MARTIN";
    QTest::newRow("né(e) le") << "Né(e) le"
                              << "12.04.67" << naissance << "12/04/1967";
    QTest::newRow("délivré le") << "Permis délivré le"
                                << "2 mai 1990" << permis << "02/05/1990";
    QTest::newRow("obtention") << "Date d'obtention du permis :"
                               << "1990-05-02" << permis << "02/05/1990";
    QTest::newRow("crm") << "CRM :"
                         << "0.76" << crm << "0.76";
    // A bonus is taken off 1 and a malus added to it: 32 % gives 1 − 0.32 = 0.68, and 25 % in the
    // next row gives 1 + 0.25 = 1.25.
    QTest::newRow("bonus-malus") << "Bonus-malus"
                                 << "bonus de 32 %" << crm << "0.68";
    QTest::newRow("malus") << "Coefficient de réduction-majoration"
                           << "malus de 25 %" << crm << "1.25";
}

void TestReleveRecognition::labelSynonyms() {
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(int, field);
    QFETCH(QString, read);
    PageBuilder b;
    b.at(40, 30, QStringLiteral("Relevé d'informations"));
    b.row(60, {{40, "Date d'effet :"}, {240, "01/01/2015"}});
    b.at(40, 80, label);
    b.at(240, 80, value);
    const Releve r = recognize(b.document());
    QVERIFY(r.ok);
    // QFETCH declares a local int named field, which hides the helper; the leading :: reaches the
    // function.
    QCOMPARE(::field(r, Correction(field)), read);
}

void TestReleveRecognition::insurerAtTheHeadOfThePage_data() {
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("indicatif");
    QTest::newRow("insurer") << QStringLiteral("Assurances Pélicorne")
                             << QStringLiteral("Pélicorne");
    // This heading and the two below contain "assurance" or "assureur" at the spot where the
    // insurer's name is expected. The empty second column means that no insurer may be made out of
    // them.
    QTest::newRow("periods heading")
        << QString::fromUtf8("RÉCAPITULATIF DES PÉRIODES D'ASSURANCE") << QString();
    QTest::newRow("history heading")
        << QString::fromUtf8("Historique des contrats d'assurance") << QString();
    QTest::newRow("claims heading")
        << QString::fromUtf8("Sinistres déclarés à l'assureur") << QString();
}

void TestReleveRecognition::insurerAtTheHeadOfThePage() {
    QFETCH(QString, head);
    QFETCH(QString, indicatif);
    PageBuilder b;
    b.at(40, 30, QStringLiteral("Relevé d'informations"));
    b.at(40, 60, head);
    // Below the head of the page, where an insurer's name is looked for.
    b.row(220, {{40, "Date d'effet :"}, {240, "01/01/2015"}});
    b.row(236, {{40, "CRM :"}, {240, "0,76"}});
    const Releve r = recognize(b.document());
    QVERIFY(r.ok);
    QCOMPARE(r.periodes.size(), std::size_t(1));
    // An absent insurer is turned into an empty string so that it compares equal to the table's
    // QString().
    QCOMPARE(r.periodes[0].indicatif.present() ? r.periodes[0].indicatif.text : QString(),
             indicatif);
}

void TestReleveRecognition::proseLetterWithDatesInWords() {
    PageBuilder b;
    b.at(40, 30, QStringLiteral("Mutuelle des Hêtres"), 14);
    b.at(40, 70, QStringLiteral("Niort, le 3 mars 2025"));
    b.at(40, 100, QStringLiteral("Objet : relevé d'informations"));
    b.at(40, 130, QStringLiteral("Madame, Monsieur,"));
    // One line gives both the name and, after "née le", the birth date, so each value has to be
    // cut out of the sentence.
    b.at(40, 150, QStringLiteral("Souscripteur : Mme Léa ROUX, née le 1er avril 1980."));
    b.at(40, 166, QStringLiteral("Date d'effet : 1er avril 2016."));
    b.at(40, 182, QStringLiteral("Coefficient : bonus 50 % depuis 7 ans."));
    b.at(40, 210, QStringLiteral("Sinistres"));
    b.at(40, 226, QStringLiteral("- le 12 avril 2022 : bris de glace ;"));
    b.at(40, 242, QStringLiteral("- le 5 juin 2023 : accrochage, non responsable."));
    const Releve r = recognize(b.document());
    QVERIFY(r.ok);
    QCOMPARE(field(r, Correction::CrmDeclare), QStringLiteral("0.50"));
    QCOMPARE(field(r, Correction::DateNaissance), QStringLiteral("01/04/1980"));
    QCOMPARE(r.sinistres.size(), std::size_t(2));
    QCOMPARE(r.sinistres[0].type.text, QStringLiteral("Bris de glace"));
    QCOMPARE(r.sinistres[1].date.text, QStringLiteral("05/06/2023"));
    QCOMPARE(r.sinistres[1].resp.text, QStringLiteral("0%"));
}

void TestReleveRecognition::documentsThatAreNotStatements_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("invoice") << ravelune::testing::texts(
        {"FACTURE n° 2024-118", "Date : 12/03/2024", "Total TTC : 118,00 €"});
    // The phrase for a statement, a plate and an effect date all occur here, yet the document must
    // be refused: mentioning a statement in a sentence isn't enough.
    QTest::newRow("attestation") << ravelune::testing::texts(
        {"ATTESTATION D'ASSURANCE", "Immatriculation : AB-123-CD", "Date d'effet : 01/01/2024",
         "Un relevé d'informations vous sera remis."});
    QTest::newRow("letter") << ravelune::testing::texts(
        {"Madame, Monsieur,", "Nous accusons réception de votre courrier du 3 mars."});
    QTest::newRow("empty") << QStringList{};
}

void TestReleveRecognition::documentsThatAreNotStatements() {
    QFETCH(QStringList, lines);
    PageBuilder b;
    for (int i = 0; i < lines.size(); ++i)
        b.at(40, 40 + 20 * i, lines[i]);
    const Releve r = recognize(b.document());
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QStringLiteral("ce document n'est pas un relevé d'information"));
    // A refusal must leave nothing half-read: no periods, no claims and no present field, even
    // from the attestation, whose plate is printed in full.
    QVERIFY(r.periodes.empty() && r.sinistres.empty());
    for (const Value& v : r.corrections)
        QVERIFY(!v.present());
}

// The guiless main starts a QCoreApplication, so no display is needed. The .moc include after it
// is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestReleveRecognition)
#include "tst_releve_recognition.moc"
