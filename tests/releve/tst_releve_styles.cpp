/*
 * Checks recognize() on whole statements whose layout is harder than a label beside its value.
 * Each test places the lines of one statement by coordinates, reads it, and compares its insurance
 * periods, coefficient or dates. Periods are flattened to one text each, so a single comparison
 * covers their number, order, bounds, plate and insurer. Where a page leaves a bound unprinted,
 * the expected one comes from elsewhere on the page, such as the statement date.
 */
#include "PageBuilder.h"
#include "releve/Releve.h"

#include <QTest>

using namespace ravelune::releve;
using ravelune::testing::PageBuilder;

namespace {

QString field(const Releve& r, Correction c) {
    const Value& v = r.correction(c);
    return v.present() ? v.text : QString();
}

// One line per period, "type start-end plate insurer", as in "auto 14/11/2009-14/11/2017 SZ-079-GZ
// Tramontane". A part with empty text leaves its separator standing, so a missing plate shows as
// two spaces in a row.
QStringList periodes(const Releve& r) {
    QStringList out;
    for (const PeriodeLue& p : r.periodes)
        out << (p.type + QLatin1Char(' ') + p.debut.text + QLatin1Char('-') + p.fin.text +
                QLatin1Char(' ') + p.immat.text + QLatin1Char(' ') + p.indicatif.text);
    return out;
}

} // namespace

// Statements in the styles insurers use besides the labelled form: abbreviated lines with their
// legend, online-account exports, year-by-year coefficients, vehicle changes, letters.
class TestReleveStyles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void denseLinesAreReadThroughTheirLegend();
    void exportKeysSayWhichContractAndVehicle();
    void coefficientHistoryGivesTheLastApplied();
    void replacedVehicleGivesTwoPeriods();
    void letterSaysTheVehicleChange();
};

void TestReleveStyles::denseLinesAreReadThroughTheirLegend() {
    PageBuilder b;
    b.row(30, {{34, "TRAMONTANE"}, {120, "RELEVÉ D'INFORMATIONS"}, {260, "ÉDITION DU 28/05/18"}});
    // Two dates and a licence number share this line; 11/06/50 belongs to the birth and 23/09/75
    // to the licence, which is expected as 23/09/1975.
    b.at(34, 46, "SOUSC. FAUCHERAND NICOLAS NÉ(E) LE 11/06/50 PERMIS B N° 31BS85781 DU 23/09/75");
    b.at(34, 58, "CTR CT-2009-7237901 ASS. TRAMONTANE EFF. 14/11/09 ÉCH. 14/11 FIN 14/11/17");
    // The registration date 02/11/09 stands before the insured span, so the period must start at
    // the date after DU and not at the first date of the line.
    b.at(44, 70, "VÉH. CITROËN BERLINGO IMM. SZ079GZ MEC 02/11/09 DU 14/11/09 AU 14/11/17");
    b.at(34, 82, "CRM 0,50 AU 14/11/16");
    b.row(94, {{34, "SIN 12/03/15 BDG"}, {140, "RESP. —"}, {200, "DÉCL. 20/03/15 FR. 50,00 €"}});
    b.at(34, 120, "LÉGENDE");
    // The legend repeats SIN, BDG and CRM without values, and the meaning of CRM runs over to the
    // next line. The expected count of one claim shows that no legend entry may be read as a
    // claim.
    b.at(34, 132,
         "CTR = contrat ; ASS. = assureur ; EFF. = date d'effet ; ÉCH. = échéance "
         "annuelle ; MEC = 1re mise en circulation ; CRM = coefficient de");
    b.at(34, 144,
         "réduction-majoration ; SIN = sinistre ; DÉCL. = date de déclaration ; BDG = "
         "bris de glace ; FR. = franchise");
    const Releve r = recognize(b.document());
    QVERIFY(r.ok);
    QCOMPARE(periodes(r),
             QStringList{QStringLiteral("auto 14/11/2009-14/11/2017 SZ-079-GZ Tramontane")});
    QCOMPARE(r.periodes[0].echeance.text, QStringLiteral("14/11"));
    QCOMPARE(field(r, Correction::DatePermis), QStringLiteral("23/09/1975"));
    QCOMPARE(field(r, Correction::CrmDeclare), QStringLiteral("0.50"));
    QCOMPARE(r.sinistres.size(), std::size_t(1));
    QCOMPARE(r.sinistres[0].type.text, QStringLiteral("Bris de glace"));
    QCOMPARE(r.sinistres[0].date.text, QStringLiteral("12/03/2015")); // not the declaration's
}

void TestReleveStyles::exportKeysSayWhichContractAndVehicle() {
    PageBuilder b;
    b.at(36, 30, "Espace client — export de mes données");
    b.at(36, 44, "Relevé d'informations généré le 2025-10-28T12:13:58");
    // The indexes tie a vehicle to its contract. Contract 0 has two vehicles and contract 1 has
    // one, which makes three periods. The last vehicle has no du or au, so its start is the
    // contract's date_effet and its end the day the export was generated, 28/10/2025.
    const char* lines[] = {"souscripteur.nom = CHAUVIGNÉ",
                           "souscripteur.prenom = Thierry",
                           "souscripteur.date_naissance = 1978-02-22",
                           "contrats[0].assureur = Garantie Hermine",
                           "contrats[0].date_effet = 2019-05-22",
                           "contrats[0].echeance = --05-22",
                           "contrats[0].statut = resilie",
                           "contrats[0].date_fin = 2023-05-22",
                           "contrats[0].vehicules[0].immatriculation = DM 464 JH",
                           "contrats[0].vehicules[0].du = 2019-05-22",
                           "contrats[0].vehicules[0].au = 2022-11-10",
                           "contrats[0].vehicules[1].immatriculation = VP 976 NX",
                           "contrats[0].vehicules[1].du = 2022-11-10",
                           "contrats[0].vehicules[1].au = 2023-05-22",
                           "contrats[1].assureur = Mutuelle des Marais Salants",
                           "contrats[1].date_effet = 2023-05-22",
                           "contrats[1].statut = actif",
                           "contrats[1].vehicules[0].immatriculation = VP 976 NX",
                           "crm.valeur = 0.54",
                           "crm.date_echeance = 2025-05-22",
                           "crm.previsionnel.valeur = 0.51"};
    double y = 70;
    for (const char* line : lines) {
        b.at(36, y, line);
        y += 12;
    }
    const Releve r = recognize(b.document());
    QVERIFY(r.ok);
    // The parentheses keep the commas between the braces from being taken as separators of the
    // macro's arguments.
    QCOMPARE(periodes(r),
             (QStringList{QStringLiteral("auto 22/05/2019-10/11/2022 DM-464-JH Hermine"),
                          QStringLiteral("auto 10/11/2022-22/05/2023 VP-976-NX Hermine"),
                          QStringLiteral("auto 22/05/2023-28/10/2025 VP-976-NX Marais Salants")}));
    QCOMPARE(field(r, Correction::CrmDeclare), QStringLiteral("0.54"));
    QCOMPARE(field(r, Correction::CrmDate), QStringLiteral("22/05/2025"));
    QCOMPARE(field(r, Correction::NomSouscripteur), QStringLiteral("CHAUVIGNÉ Thierry"));
}

void TestReleveStyles::coefficientHistoryGivesTheLastApplied() {
    PageBuilder b;
    b.at(44, 30, "Relevé d'informations au 17/06/2018");
    b.row(50, {{44, "Date d'effet :"}, {200, "18/11/2009"}});
    b.at(44, 80, "Évolution du coefficient de réduction-majoration");
    b.row(96, {{47, "Échéance"}, {157, "Assureur"}, {247, "Coefficient"}, {357, "Sinistres"}});
    b.row(110, {{47, "18/11/2015"}, {157, "Val Doré"}, {247, "bonus de 40 %"}, {357, "0"}});
    b.row(124, {{47, "18/11/2016"}, {157, "Val Doré"}, {247, "bonus de 43 %"}, {357, "0"}});
    b.row(138, {{47, "18/11/2017"}, {157, "Val Doré"}, {247, "bonus de 46 %"}, {357, "0"}});
    // The forecast row, marked as such and dated after the statement of 17/06/2018, must be left
    // out. The row above it gives 1 − 0.46 = 0.54, where this one would give 0.51.
    b.row(152, {{47, "18/11/2018 (prévisionnel)"}, {157, "Val Doré"}, {247, "bonus de 49 %"}});
    const Releve r = recognize(b.document());
    QVERIFY(r.ok);
    QCOMPARE(field(r, Correction::CrmDeclare), QStringLiteral("0.54"));
    QCOMPARE(field(r, Correction::CrmDate), QStringLiteral("18/11/2017"));
}

void TestReleveStyles::replacedVehicleGivesTwoPeriods() {
    PageBuilder b;
    b.at(45, 30, "Célestine Assurances", 14);
    b.at(160, 60, "RELEVÉ D'INFORMATIONS AUTOMOBILE");
    b.at(460, 74, "Édité le 10/05/2026");
    b.row(100, {{55, "Date d'effet"}, {205, "03/02/2023"}});
    b.row(112, {{55, "Échéance principale"}, {205, "03/02"}});
    b.row(124, {{55, "Situation"}, {205, "En cours"}});
    // Current and previous vehicle use the same label "Immatriculation", so the section heading
    // has to say whose plate it is. The current section prints no insured dates: its period starts
    // on 01/12/2023, where the previous one ends, and runs to the issue date, 10/05/2026.
    b.at(45, 142, "VÉHICULE");
    b.row(156, {{55, "Immatriculation"}, {205, "XV-406-PD"}});
    b.row(168, {{55, "1re mise en circulation"}, {205, "26/11/2023"}});
    b.at(45, 186, "VÉHICULE PRÉCÉDENT");
    b.row(200, {{55, "Immatriculation"}, {205, "XD-401-HY"}});
    b.row(212, {{55, "Assuré du"}, {205, "03/02/2023 au 01/12/2023"}});
    b.row(240, {{55, "Coefficient de réduction-majoration"}, {260, "1,12"}});
    const Releve r = recognize(b.document());
    QVERIFY(r.ok);
    // Periods come oldest first, although the page prints the current vehicle first.
    QCOMPARE(periodes(r),
             (QStringList{QStringLiteral("auto 03/02/2023-01/12/2023 XD-401-HY Célestine"),
                          QStringLiteral("auto 01/12/2023-10/05/2026 XV-406-PD Célestine")}));
    QCOMPARE(field(r, Correction::Immatriculation), QStringLiteral("XV-406-PD"));
    QCOMPARE(field(r, Correction::DateImmatriculation), QStringLiteral("26/11/2023"));
}

void TestReleveStyles::letterSaysTheVehicleChange() {
    PageBuilder b;
    b.at(40, 30, "Célestine Assurances", 14);
    b.at(300, 60, "Monsieur Nicolas Kervarec");
    b.at(300, 90, "Bordeaux, le 6 février 2021");
    b.at(40, 110, "Objet : relevé d'informations");
    // Sentences break across lines, some in the middle of a value: "24" ends one line and "%."
    // opens the next, and "jusqu'au" is parted from its date. Reading line by line would lose
    // them.
    b.at(40, 130, "Ce contrat a pris effet le 26 novembre 2015 ; son échéance annuelle");
    b.at(40, 142, "est fixée au 26 novembre. Il est toujours en vigueur à ce jour.");
    b.at(40, 154, "Le véhicule Honda Forza 125 immatriculé AH-539-VS, assuré jusqu'au");
    b.at(40, 166, "10 juillet 2019, a été remplacé par le véhicule Piaggio MP3 400");
    b.at(40, 178, "immatriculé PL-022-PT, mis en circulation pour la première fois le");
    b.at(40, 190, "29 juin 2019.");
    b.at(40, 202, "À l'échéance du 26 novembre 2020, vous bénéficiiez d'un bonus de 24");
    b.at(40, 214, "%.");
    b.at(40, 226, "À titre indicatif, il serait de bonus de 28 % au 26 novembre 2021.");
    const Releve r = recognize(b.document());
    QVERIFY(r.ok);
    // No line prints "moto", so the type has to come from the vehicles named. The first period
    // runs from the contract's start to 10/07/2019, and the second goes on from there to the
    // letter's date, since the contract is still in force.
    QCOMPARE(periodes(r),
             (QStringList{QStringLiteral("moto 26/11/2015-10/07/2019 AH-539-VS Célestine"),
                          QStringLiteral("moto 10/07/2019-06/02/2021 PL-022-PT Célestine")}));
    QCOMPARE(r.periodes[0].echeance.text, QStringLiteral("26/11"));
    QCOMPARE(field(r, Correction::CrmDeclare), QStringLiteral("0.76"));
    QCOMPARE(field(r, Correction::CrmDate), QStringLiteral("26/11/2020"));
    QCOMPARE(field(r, Correction::DateImmatriculation), QStringLiteral("29/06/2019"));
}

QTEST_GUILESS_MAIN(TestReleveStyles)
#include "tst_releve_styles.moc"
