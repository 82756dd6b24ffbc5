/*
 * Checks the car and motorcycle histories, from stored JSON rows to display texts and merged
 * warnings. One table test feeds lignesFrise a ready-made coverage result; the next sends rows,
 * form values, effect date and mode through calcAntecedents and flattens each half of the answer
 * to four strings; the last passes its own settings. Warning sentences in the table are compared
 * in full, so a change of wording in the rules breaks cases here just as a change of arithmetic
 * does.
 */
#include "rules/Antecedents.h"
#include "rules/FormatsFR.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::rules;

namespace {

// Ends the run through qFatal when the text does not parse, so a typo in a fixture cannot pass for
// a rule failure and the dereference below never meets an empty optional.
Json json(const char* texte) {
    const std::optional<Json> valeur = parseJson(texte);
    if (!valeur)
        qFatal("bad test JSON %s", texte);
    return *valeur;
}

// Example A of the coverage rules; B adds a motorcycle row and touching car rows.
const char kLignesA[] = R"([{"type":"auto","debut":"15/01/2021","fin":"14/06/2023"},
    {"type":"auto","debut":"20/06/2023","fin":"31/12/2024"}])";
const char kLignesB[] = R"([{"type":"auto","debut":"01/01/2022","fin":"31/12/2022"},
    {"type":"auto","debut":"01/01/2023","fin":"30/06/2023"},
    {"type":"moto","debut":"15/03/2023","fin":"15/09/2023"},
    {"type":"auto","debut":"01/12/2023","fin":"31/12/2024"}])";
// A row whose last anniversary comes less than 2 months after a 50 % claim, and ends before the
// next one.
const char kLigneD[] =
    R"([{"type":"auto","debut":"01/09/2019","fin":"31/08/2024","echeance":"01/09"}])";
const char kSinistreD[] = R"([{"type":"Corporel","date":"15/07/2023","resp":"50%"}])";

const QString kAmbreD =
    u"Sinistre Corp 50% du 15/07/2023 : survenu moins de 2 mois avant l'échéance du "
    "01/09/2023, il n'a pas pu être pris en compte à cette échéance — et la période s'arrête le "
    "31/08/2024 sans nouvelle échéance pour le rattraper. Vérifier que le coefficient déclaré en "
    "tient compte."_s;
// The 0,68 can be followed by hand for a permit of 15/06/2015 and an effect date of 01/09/2025.
// Eight yearly cuts of 5 %, each truncated to two decimals, bring 1,00 down to 0,64 in June 2023.
// The 50 % claim then raises it by 12,5 % to 0,72 in June 2024, and the cut of June 2025 gives
// 0,684, truncated to 0,68.
const QString kRougeD =
    u"CRM déclaré 0,64 incohérent : avec 50% du 15/07/2023 (calcul annuel de repli au "
    "15/06/2024), le coefficient minimum atteignable est 0,68. Une année comportant un sinistre "
    "engageant ne bénéficie pas de la réduction de 5 %, et chaque calcul est tronqué à deux "
    "décimales."_s;

const QString kRouge62 =
    u"CRM déclaré 0,62 incohérent : permis obtenu le 01/01/2019 → 6 ans pleins d'ancienneté à la "
    "date d'effet → coefficient minimum atteignable 0,72."_s;

QString niveau(const std::optional<Vigil>& vigil) {
    return vigil ? vigilLevelText(vigil->level) : QString();
}

} // namespace

// The computed rows and the merged warning of each coefficient field, from the stored rows and
// form values, in both modes.
class TestAntecedents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus _data, runs that one first, then
    // calls the slot once per row. Renaming just one of the two leaves QFETCH without its columns.
    void lignes_data();
    void lignes();
    void histoires_data();
    void histoires();
    void reglagesDuMoment();
};

// The shortfall is the window minus the total, floored at zero: 36 − 34 gives 2 months, while 25
// months on a window of 24 give "Aucune". Zero months blank both texts, as a missing coverage
// result does.
void TestAntecedents::lignes_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("couverture");
    QTest::addColumn<int>("fenetre");
    QTest::addColumn<QString>("mois");
    QTest::addColumn<QString>("interruption");

    QTest::newRow("34 sur 36") << 34 << true << 36 << u"34 mois"_s << u"2 mois"_s;
    QTest::newRow("fenêtre pleine") << 36 << true << 36 << u"36 mois"_s << u"Aucune"_s;
    QTest::newRow("au-delà de la fenêtre") << 25 << true << 24 << u"25 mois"_s << u"Aucune"_s;
    QTest::newRow("aucun mois") << 0 << true << 36 << QString() << QString();
    QTest::newRow("pas de couverture") << 0 << false << 36 << QString() << QString();
}

void TestAntecedents::lignes() {
    QFETCH(int, total);
    QFETCH(bool, couverture);
    QFETCH(int, fenetre);
    QFETCH(QString, mois);
    QFETCH(QString, interruption);
    std::optional<Couverture> x;
    if (couverture)
        x = Couverture{total, total, 0, {}};
    QCOMPARE(lignesFrise(x, fenetre), (LignesFrise{mois, interruption}));
}

void TestAntecedents::histoires_data() {
    QTest::addColumn<QString>("dateEffet");
    QTest::addColumn<bool>("moto");
    QTest::addColumn<QString>("periodes");
    QTest::addColumn<QString>("corrections");
    // Car form, or the "Auto" tab: months, shortfall, warning level and title.
    QTest::addColumn<QStringList>("auto_");
    // The "Moto" tab (motorcycle mode only).
    QTest::addColumn<QStringList>("moto_");

    // Four blanks mean no months, no shortfall, no warning level and no title, in the order that
    // histoires() builds its summary. Car mode expects them for the motorcycle half.
    const QStringList rien{QString(), QString(), QString(), QString()};

    QTest::newRow("exemple A, 0.64, permis 15/06/2015")
        << u"01/03/2025"_s << false << QString::fromUtf8(kLignesA)
        << uR"({"crm_declare":"0.64","date_permis":"15/06/2015"})"_s
        << QStringList{u"34 mois"_s, u"2 mois"_s, QString(), QString()} << rien;
    // A coefficient of 0.30 is far out of reach for so recent a permit, yet no red warning is
    // expected: that check needs an effect date. The amber one works from the row and the claim.
    QTest::newRow("sans date d'effet: seul le sinistre non pris en compte")
        << QString() << false << QString::fromUtf8(kLigneD)
        << uR"({"crm_declare":"0.30","date_permis":"15/06/2024","sinistres_saisis":)"_s +
               QString::fromUtf8(kSinistreD) + u'}'
        << QStringList{QString(), QString(), u"amber"_s, kAmbreD} << rien;
    QTest::newRow("date d'effet sans ligne utilisable")
        << u"01/03/2025"_s << false
        << uR"([{"type":"auto","debut":"","fin":""},{"type":"auto","debut":"31/12/2024",
            "fin":"01/01/2024"},{"type":"auto","debut":"xx","fin":"01/01/2025"}])"_s
        << uR"({"crm_declare":"0.64"})"_s << rien << rien;
    QTest::newRow("lignes absentes, corrections absentes")
        << u"01/03/2025"_s << false << u"null"_s << u"null"_s << rien << rien;
    QTest::newRow("fenêtre couverte")
        << u"01/03/2025"_s << false << uR"([{"type":"auto","debut":"01/01/2020",
            "fin":"01/03/2025"}])"_s
        << u"{}"_s << QStringList{u"36 mois"_s, u"Aucune"_s, QString(), QString()} << rien;
    QTest::newRow("CRM vide, sinistre non pris en compte")
        << u"01/09/2025"_s << false << QString::fromUtf8(kLigneD)
        << uR"({"date_permis":"15/06/2015","sinistres_saisis":)"_s + QString::fromUtf8(kSinistreD) +
               u'}'
        << QStringList{u"24 mois"_s, u"12 mois"_s, u"amber"_s, kAmbreD} << rien;
    QTest::newRow("sinistre retiré: ignoré")
        << u"01/09/2025"_s << false << QString::fromUtf8(kLigneD)
        << uR"({"sinistres_saisis":[{"type":"Corporel","date":"15/07/2023","resp":"50%",
            "retire":true}]})"_s
        << QStringList{u"24 mois"_s, u"12 mois"_s, QString(), QString()} << rien;
    // Both warnings end up in one, which takes the red level and joins the titles with a blank
    // line between them. The order of the two texts is part of what is checked.
    QTest::newRow("rouge et ambre fusionnés, le rouge d'abord")
        << u"01/09/2025"_s << false << QString::fromUtf8(kLigneD)
        << uR"({"crm_declare":"0.64","date_permis":"15/06/2015","sinistres_saisis":)"_s +
               QString::fromUtf8(kSinistreD) + u'}'
        << QStringList{u"24 mois"_s, u"12 mois"_s, u"red"_s, kRougeD + u"\n\n"_s + kAmbreD} << rien;
    QTest::newRow("perte du bonus")
        << u"01/03/2025"_s << false
        << uR"([{"type":"auto","debut":"01/01/2020","fin":"20/03/2022"}])"_s
        << uR"({"crm_declare":"0,64"})"_s
        << QStringList{u"1 mois"_s, u"35 mois"_s, u"red"_s,
                       u"CRM déclaré 0,64 : interruption d'assurance du 20/03/2022 au 01/03/2025 "
                       "(35 mois et 9 j), soit plus de 24 mois jusqu'à la date d'effet → perte du "
                       "bonus, coefficient ramené à 1,00."_s}
        << rien;
    QTest::newRow("voiture: permis de la voiture")
        << u"01/03/2025"_s << false << u"[]"_s
        << uR"({"crm_declare":"0.50","date_permis":"01/06/2020"})"_s
        << QStringList{QString(), QString(), u"red"_s,
                       u"CRM déclaré 0,50 incohérent : permis obtenu le 01/06/2020 → 4 ans pleins "
                       "d'ancienneté à la date d'effet → coefficient minimum atteignable 0,80."_s}
        << rien;
    // Six yearly cuts of 7 %, each truncated, run 0,93, 0,86, 0,79, 0,73, 0,67, 0,62, so 0.62 is
    // just reachable for this use. The next case differs only in the use and expects the floor of
    // six 5 % cuts, 0,72.
    QTest::newRow("voiture, Tous déplacements: 6 ans, 0.62")
        << u"01/03/2025"_s << false << u"[]"_s
        << uR"({"crm_declare":"0.62","date_permis":"01/01/2019",
            "usage_vehicule":"Tous déplacements"})"_s
        << rien << rien;
    QTest::newRow("voiture, Professionnel: 6 ans, 0.62")
        << u"01/03/2025"_s << false << u"[]"_s
        << uR"({"crm_declare":"0.62","date_permis":"01/01/2019",
            "usage_vehicule":"Professionnel"})"_s
        << QStringList{QString(), QString(), u"red"_s, kRouge62} << rien;
    QTest::newRow("moto: l'usage de la voiture ne compte pas")
        << u"01/03/2025"_s << true << u"[]"_s
        << uR"({"crm_declare":"0.62","date_permis_auto":"01/01/2019",
            "usage_vehicule":"Tous déplacements"})"_s
        << QStringList{QString(), QString(), u"red"_s,
                       QString(kRouge62).replace(u"CRM déclaré"_s, u"CRM auto"_s)}
        << rien;
    // The same date_permis turns 0.50 red in car mode. In motorcycle mode the car permit is read
    // from date_permis_auto, so this one is ignored.
    QTest::newRow("moto: le permis voiture est « Permis auto »")
        << u"01/03/2025"_s << true << u"[]"_s
        << uR"({"crm_declare":"0.50","date_permis":"01/06/2020"})"_s << rien << rien;
    // Each half is judged on its own coefficient and permit. The motorcycle permit of 02/03/2024
    // is one day short of a full year on 01/03/2025, so the floor is still 1,00.
    QTest::newRow("moto: permis auto et permis moto")
        << u"01/03/2025"_s << true << u"[]"_s
        << uR"({"crm_declare":"0.50","date_permis_auto":"01/06/2020",
            "crm_declare_moto":"0.90","date_permis_moto":"02/03/2024"})"_s
        << QStringList{QString(), QString(), u"red"_s,
                       u"CRM auto 0,50 incohérent : permis obtenu le 01/06/2020 → 4 ans pleins "
                       "d'ancienneté à la date d'effet → coefficient minimum atteignable 0,80."_s}
        << QStringList{QString(), QString(), u"red"_s,
                       u"CRM moto 0,90 incohérent : permis obtenu le 02/03/2024 → 0 an plein "
                       "d'ancienneté à la date d'effet → coefficient minimum atteignable 1,00."_s};
    // Both tabs work on 24 months here, as 17 + 7 and 6 + 18 show, and each counts the rows of its
    // own type. The car form in the next case keeps 36 months and counts the motorcycle row too:
    // 31 + 5.
    QTest::newRow("moto: fenêtre moto, rangs filtrés")
        << u"01/03/2025"_s << true << QString::fromUtf8(kLignesB) << u"{}"_s
        << QStringList{u"17 mois"_s, u"7 mois"_s, QString(), QString()}
        << QStringList{u"6 mois"_s, u"18 mois"_s, QString(), QString()};
    QTest::newRow("voiture: fenêtre voiture, tous les rangs")
        << u"01/03/2025"_s << false << QString::fromUtf8(kLignesB) << u"{}"_s
        << QStringList{u"31 mois"_s, u"5 mois"_s, QString(), QString()} << rien;
    QTest::newRow("moto: sinistre de la liste moto, filtre moto")
        << u"01/09/2025"_s << true
        << uR"([{"type":"moto","debut":"01/09/2019","fin":"31/08/2024","echeance":"01/09"}])"_s
        << uR"({"sinistres_saisis_moto":)"_s + QString::fromUtf8(kSinistreD) + u'}' << rien
        << QStringList{u"12 mois"_s, u"12 mois"_s, u"amber"_s, kAmbreD};
}

void TestAntecedents::histoires() {
    QFETCH(QString, dateEffet);
    QFETCH(bool, moto);
    QFETCH(QString, periodes);
    QFETCH(QString, corrections);
    QFETCH(QStringList, auto_);
    QFETCH(QStringList, moto_);

    // The byte arrays from toUtf8() are temporaries that live until the end of the full
    // expression, so the pointers stay valid while json() parses. Storing constData() in a
    // variable beforehand would leave it dangling.
    const Antecedents a = calcAntecedents(
        json(periodes.toUtf8().constData()), json(corrections.toUtf8().constData()),
        FormatsFR::parseDateFR(dateEffet), moto, ReglesAntecedents{}, DureesFrise());
    const auto resume = [](const HistoireCalculee& h) {
        return QStringList{h.lignes.mois, h.lignes.interruption, niveau(h.vigil),
                           h.vigil ? h.vigil->title : QString()};
    };
    QCOMPARE(resume(a.automobile), auto_);
    QCOMPARE(resume(a.moto), moto_);
}

void TestAntecedents::reglagesDuMoment() {
    // The windows, the interruption threshold and the remainder threshold come from the caller.
    const Json lignes = json(kLignesA);
    const Json corrections = json(R"({"crm_declare":"0.64"})");
    const DateOpt effet = FormatsFR::parseDateFR(u"01/03/2025");
    // A window of 48 months opens on 01/03/2021 and holds 45 whole months and 24 days. The
    // remainder threshold of 30 refuses those days, so the total stays 45 and the shortfall is 3.
    // The last gap, from 31/12/2024, exceeds the interruption threshold of 1 month and triggers
    // the loss of bonus.
    const Antecedents a =
        calcAntecedents(lignes, corrections, effet, false, ReglesAntecedents{48, 24, 1},
                        DureesFrise([] { return 30; }));
    QCOMPARE(a.automobile.lignes, (LignesFrise{u"45 mois"_s, u"3 mois"_s}));
    QVERIFY(a.automobile.vigil);
    QVERIFY(a.automobile.vigil->title.startsWith(u"CRM déclaré 0,64 : interruption"_s));
}

QTEST_APPLESS_MAIN(TestAntecedents)
#include "tst_antecedents.moc"
