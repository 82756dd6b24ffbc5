/*
 * Checks the rules that compare a declared insurance coefficient with the lowest one a driver can
 * have reached, given the licence date, the effect date, the insurance rows and the claims. Small
 * builders write short JSON texts, the program's own readers turn them into periods and claims,
 * and the tests pass these to the rules and compare titles, levels and compact summaries as text.
 * The groups follow the computation: responsibility, anniversaries, the claim-free guard, the
 * minimum with claims, the warnings, then what a field shows in the end. The last groups repeat
 * the guard and claims checks on the second scale and around the 0.50 floor. Titles are expected
 * word for word, so a new wording in the rules must be copied here.
 */
#include "rules/CrmControles.h"
#include "rules/FormatsFR.h"

#include <QStringList>
#include <QTest>

using namespace ravelune;
using namespace ravelune::rules;
using namespace ravelune::rules::CrmControles;

namespace {

// Empty text gives an empty DateOpt and does not stop the run. The rows without a licence, an
// effect date or a row end rely on that to reach the rules with a missing date, so code that
// dereferences the result must know that its text is a real date.
DateOpt jour(const QString& texte) {
    return FormatsFR::parseDateFR(texte);
}

// Bad JSON is a mistake in the test data, not a failure of the rules, so qFatal ends the whole run
// and prints the text. QVERIFY can't be used here: it leaves the enclosing function with a bare
// return, and this one has a value to give back.
Json json(const QString& texte) {
    const std::optional<Json> valeur = parseJson(texte.toStdString());
    if (!valeur)
        qFatal("bad test JSON %s", qPrintable(texte));
    return *valeur;
}

// The rows and claims of a case as the program reads them once from its data.
std::vector<Periode> periodesLues(const QString& texte) {
    // The text "[]" must read as an empty vector and pass, since several cases have no row at all.
    // Only a value refused as a whole stops the run.
    std::optional<std::vector<Periode>> lues = readPeriodes(json(texte));
    if (!lues)
        qFatal("unreadable test rows %s", qPrintable(texte));
    // Moving out of the local optional saves a copy of the vector; lues is not used again.
    return std::move(*lues);
}

std::vector<Sinistre> sinistresLus(const QString& texte) {
    // A claim with an impossible date such as 31/02/2021, or with no responsibility, must get
    // through here without stopping the run, because later cases check that it has no effect on
    // the result.
    std::optional<std::vector<Sinistre>> lus = readSinistres(json(texte));
    if (!lus)
        qFatal("unreadable test claims %s", qPrintable(texte));
    return std::move(*lus);
}

// The values go into the JSON without escaping, so they must hold no quote or backslash. The arg()
// with four values fills the markers in one pass. QLatin1StringView reads the bytes as Latin-1, so
// these parameters must stay plain ASCII. An empty echeance makes a row without an anniversary
// text.
QString ligne(const char* type, const char* debut, const char* fin, const char* echeance) {
    return QStringLiteral(
               R"({"type":"%1","debut":"%2","fin":"%3","indicatif":"","echeance":"%4","immat":""})")
        .arg(QLatin1StringView(type), QLatin1StringView(debut), QLatin1StringView(fin),
             QLatin1StringView(echeance));
}

QString liste(const QStringList& elements) {
    return u'[' + elements.join(u',') + u']';
}

// The type is a QString because it can hold accents: read through QLatin1StringView, the UTF-8
// bytes of "Matériel" would become wrong characters. The date and the responsibility are plain
// ASCII.
QString sinistre(const QString& type, const char* date, const char* resp) {
    QString texte =
        QStringLiteral(R"({"type":"%1","date":"%2")").arg(type, QLatin1StringView(date));
    // A null resp leaves the key out, which is a different input from "0%": one is a missing
    // responsibility, the other a known zero. The closing brace comes last so that the key can
    // still be appended.
    if (resp)
        texte += QStringLiteral(R"(,"resp":"%1")").arg(QLatin1StringView(resp));
    return texte + u'}';
}

QString materiel(const char* date, const char* resp) {
    return sinistre(QStringLiteral("Matériel"), date, resp);
}

QString corporel(const char* date, const char* resp) {
    return sinistre(QStringLiteral("Corporel"), date, resp);
}

// The expected titles further down are put together from this text while the program starts.
// Constants of one source file are initialised in the order they are written, so this one and
// kHypothese must stay above the titles that use them.
const QString kNote = QStringLiteral("Une année comportant un sinistre engageant ne bénéficie pas "
                                     "de la réduction de 5 %, et chaque calcul est tronqué à deux "
                                     "décimales.");
// Starts with a space because it follows the note on the rates directly. It belongs to the amber
// titles, where no row covers the claim and its anniversary is assumed.
const QString kHypothese = QStringLiteral(" Saisir la période qui porte ce sinistre pour trancher "
                                          "— tant qu'elle manque, l'échéance retenue n'est qu'une "
                                          "hypothèse.");

// "01/09/2021 periode 7 100%; ..."
QString resumeImpacts(const MinimumSinistres& minimum) {
    // Impacts are listed in the order the rule returns them, so comparing this text checks the
    // sorting as well as the content.
    QStringList textes;
    for (const Impact& impact : minimum.impacts) {
        // Periode is an anniversary of a row that covers the claim. Permis is a licence
        // anniversary, used when a row covers the claim but offers no usable anniversary. The last
        // one is a licence anniversary with no covering row at all: crmMinimum gives it only with
        // its lenient flag on, and the claims warning is then amber instead of red.
        const char* source = impact.sourceEcheance == SourceEcheance::Periode ? "periode"
                             : impact.sourceEcheance == SourceEcheance::Permis
                                 ? "permis"
                                 : "permis-hors-periode";
        textes.append(FormatsFR::formatDateFR(impact.echeance) + u' ' + QLatin1StringView(source) +
                      u' ' + QString::number(impact.annee) + u' ' + impact.resp);
    }
    return textes.join(QStringLiteral("; "));
}

// "7 100% x1.2; 17 100% x1.25 sans majoration": licence year, responsibility, rise.
QString resumeHausses(const MinimumSinistres& minimum) {
    // The factor is printed even when the rise is waived: "x1.25 sans majoration" means that 1.25
    // was not applied, so the text has to be read together with the expected minimum.
    // QString::number drops trailing zeros, hence x1.2 and not x1.20.
    QStringList textes;
    for (const Impact& impact : minimum.impacts)
        textes.append(QString::number(impact.annee) + u' ' + impact.resp + QStringLiteral(" x") +
                      QString::number(impact.facteur) +
                      (impact.sansMajoration ? QStringLiteral(" sans majoration") : QString()));
    return textes.join(QStringLiteral("; "));
}

// Lets the data rows choose the scale with a plain true or false.
Bareme bareme(bool tousDeplacements) {
    return tousDeplacements ? Bareme::TousDeplacements : Bareme::Standard;
}

// Takes the place of kNote on the second scale: the reduction reads 7 %, and the scale is named
// with its rates.
const QString kNoteTousDeplacements =
    QStringLiteral("Une année comportant un sinistre engageant ne bénéficie pas de la réduction de "
                   "7 %, et chaque calcul est tronqué à deux décimales. Barème « Tous "
                   "déplacements » : −7 % par an, +20 % par sinistre responsable.");

// A contract that runs through the whole licence, renewed each 1 January; licence 01/01/2008.
const QString kLigneLongue = liste({ligne("auto", "01/01/2008", "31/12/2027", "01/01")});

// Rows and claims of the worked examples; licence 15/06/2015, effect 01/09/2025.
const QString kLigneB = liste({ligne("auto", "01/09/2019", "31/08/2025", "01/09")});
const QString kSinistresB = liste({materiel("10/03/2021", "100%"), corporel("15/07/2023", "50%")});
// Ends one day before the anniversary of 01/09/2024. The claim of 15/07/2023 is too close to
// 01/09/2023 to count there, and the row has no later anniversary to catch it.
const QString kLigneD = liste({ligne("auto", "01/09/2019", "31/08/2024", "01/09")});
const QString kSinistreD = liste({corporel("15/07/2023", "50%")});

const QString kTitreB =
    QStringLiteral("CRM déclaré 0,76 incohérent : avec 100% du 10/03/2021 "
                   "(échéance du 01/09/2021), 50% du 15/07/2023 (échéance du "
                   "01/09/2024), le coefficient minimum atteignable est 0,90. ") +
    kNote;
const QString kTitreC = QStringLiteral("CRM déclaré 0,57 à vérifier : avec 100% du 10/03/2021 "
                                       "(échéance SUPPOSÉE au 15/06/2021, aucune période saisie ne "
                                       "couvre ce sinistre), le coefficient minimum atteignable "
                                       "serait 0,76. ") +
                        kNote + kHypothese;
// Here a row does cover the claim, so the fallback to the licence anniversary of 15/06/2024 is
// held to be certain and the title keeps "incohérent". Year 9 gives 0.64 x 1.125 = 0.72, and year
// 10 gives 0.72 x 0.95 = 0.684, cut to 0.68.
const QString kTitreDRouge =
    QStringLiteral("CRM déclaré 0,64 incohérent : avec 50% du 15/07/2023 "
                   "(calcul annuel de repli au 15/06/2024), le coefficient "
                   "minimum atteignable est 0,68. ") +
    kNote;
// Comes in addition to the red title, not instead of it. It quotes no coefficient, so it can also
// appear when none is declared.
const QString kTitreDAmbre =
    QStringLiteral("Sinistre Corp 50% du 15/07/2023 : survenu moins de 2 mois avant l'échéance du "
                   "01/09/2023, il n'a pas pu être pris en compte à cette échéance — et la période "
                   "s'arrête le 31/08/2024 sans nouvelle échéance pour le rattraper. Vérifier que "
                   "le coefficient déclaré en tient compte.");

} // namespace

// Qt Test runs the private slots as test functions and takes a slot ending in _data as the table
// of rows for the slot of the same name without the suffix. The two names must therefore change
// together, or the test loses its rows. QFETCH also finds columns by name, so a variable must
// match its addColumn text and type.
class TestCrmControles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void responsabilite_data();
    void responsabilite();
    void echeances_data();
    void echeances();
    void garde_data();
    void garde();
    void minimum_data();
    void minimum();
    void controleSinistres_data();
    void controleSinistres();
    void nonImpactes_data();
    void nonImpactes();
    void champComplet_data();
    void champComplet();
    // Has no table: it needs raw JSON values that the readers may refuse, and periodesLues would
    // end the run on those.
    void entreesIllisibles();
    void gardeBareme_data();
    void gardeBareme();
    void minimumLegal_data();
    void minimumLegal();
    void controleLegal_data();
    void controleLegal();
};

// A factor exists for 50 and 100 only, while the level is decided separately. So 25% is
// "partielle" and 150% is "totale", both without a factor, and zero, negative, missing or
// unreadable values are "nulle".
void TestCrmControles::responsabilite_data() {
    QTest::addColumn<QString>("resp");
    QTest::addColumn<QString>("facteur"); // "" when none
    QTest::addColumn<QString>("niveau");
    QTest::newRow("50") << QStringLiteral("50") << QStringLiteral("50% 1.125")
                        << QStringLiteral("partielle");
    QTest::newRow("50%") << QStringLiteral("50%") << QStringLiteral("50% 1.125")
                         << QStringLiteral("partielle");
    // A decimal comma, spaces or a missing % sign must lead to the same number, and the text kept
    // with the factor comes out as "50%" whatever was typed.
    QTest::newRow("50,0") << QStringLiteral("50,0") << QStringLiteral("50% 1.125")
                          << QStringLiteral("partielle");
    QTest::newRow("spaced") << QStringLiteral(" 50 % ") << QStringLiteral("50% 1.125")
                            << QStringLiteral("partielle");
    QTest::newRow("100%") << QStringLiteral("100%") << QStringLiteral("100% 1.25")
                          << QStringLiteral("totale");
    QTest::newRow("150%") << QStringLiteral("150%") << QString() << QStringLiteral("totale");
    QTest::newRow("25%") << QStringLiteral("25%") << QString() << QStringLiteral("partielle");
    QTest::newRow("0%") << QStringLiteral("0%") << QString() << QStringLiteral("nulle");
    QTest::newRow("negative") << QStringLiteral("-50%") << QString() << QStringLiteral("nulle");
    QTest::newRow("absent") << QString() << QString() << QStringLiteral("nulle");
    QTest::newRow("text") << QStringLiteral("totale") << QString() << QStringLiteral("nulle");
}

void TestCrmControles::responsabilite() {
    QFETCH(QString, resp);
    QFETCH(QString, facteur);
    QFETCH(QString, niveau);
    const std::optional<double> pourcentage = readPourcentage(resp);
    const std::optional<FacteurResp> f = facteurDuPourcentage(pourcentage);
    // A missing factor is compared as an empty string; Qt treats null and empty strings as equal,
    // so the rows may use QString().
    QCOMPARE(f ? f->resp + u' ' + QString::number(f->facteur) : QString(), facteur);
    QCOMPARE(texteNiveau(niveauDuPourcentage(pourcentage)), niveau);
}

// The last two columns answer different questions. The dates are the anniversaries that fall
// inside the row; the flag only says whether the text is a day and month that can exist. So 29/02
// is valid although 2019 has no such day, and a row without an end has a valid text but no dates.
void TestCrmControles::echeances_data() {
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("echeance");
    QTest::addColumn<QString>("dates");
    QTest::addColumn<bool>("valide");
    QTest::newRow("both ends included")
        << QStringLiteral("01/09/2019") << QStringLiteral("01/09/2021") << QStringLiteral(" 01/09 ")
        << QStringLiteral("01/09/2019 01/09/2020 01/09/2021") << true;
    QTest::newRow("29/02 only in leap years")
        << QStringLiteral("01/01/2019") << QStringLiteral("31/12/2024") << QStringLiteral("29/02")
        << QStringLiteral("29/02/2020 29/02/2024") << true;
    QTest::newRow("31/04 never") << QStringLiteral("01/01/2019") << QStringLiteral("31/12/2024")
                                 << QStringLiteral("31/04") << QString() << false;
    QTest::newRow("30/02 never") << QStringLiteral("01/01/2019") << QStringLiteral("31/12/2024")
                                 << QStringLiteral("30/02") << QString() << false;
    // "1/9" is refused, not read as 1 September. One of the minimum cases uses the same text to
    // force the fallback to the licence.
    QTest::newRow("1/9 is not two digits each")
        << QStringLiteral("01/01/2019") << QStringLiteral("31/12/2024") << QStringLiteral("1/9")
        << QString() << false;
    QTest::newRow("13/13") << QStringLiteral("01/01/2019") << QStringLiteral("31/12/2024")
                           << QStringLiteral("13/13") << QString() << false;
    QTest::newRow("00/09") << QStringLiteral("01/01/2019") << QStringLiteral("31/12/2024")
                           << QStringLiteral("00/09") << QString() << false;
    QTest::newRow("year on it") << QStringLiteral("01/01/2019") << QStringLiteral("31/12/2024")
                                << QStringLiteral("01/09/2024") << QString() << false;
    QTest::newRow("missing end") << QStringLiteral("01/01/2019") << QString()
                                 << QStringLiteral("01/09") << QString() << true;
}

void TestCrmControles::echeances() {
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    QFETCH(QString, echeance);
    QFETCH(QString, dates);
    QFETCH(bool, valide);
    QStringList textes;
    // The dates are joined as returned, so the expected text also requires them in ascending
    // order.
    for (const DateCivile& date : echeancesDansPeriode(jour(debut), jour(fin), echeance))
        textes.append(FormatsFR::formatDateFR(date));
    QCOMPARE(textes.join(u' '), dates);
    QCOMPARE(echeanceValide(echeance), valide);
}

void TestCrmControles::garde_data() {
    QTest::addColumn<QString>("permis");
    QTest::addColumn<QString>("effet");
    QTest::addColumn<QString>("declare");
    QTest::addColumn<QString>("titre");
    // From 01/06/2020 to 01/03/2025 there are four complete years, the fifth ending only on
    // 01/06/2025. Four reductions give 0.95, 0.90, 0.85 and 0.80, the minimum these rows are
    // judged against.
    const QString p = QStringLiteral("01/06/2020");
    const QString e = QStringLiteral("01/03/2025");
    QTest::newRow("A: 0,50")
        << p << e << QStringLiteral("0,50")
        << QStringLiteral(
               "CRM déclaré 0,50 incohérent : permis obtenu le 01/06/2020 → 4 ans pleins "
               "d'ancienneté à la date d'effet → coefficient minimum atteignable 0,80.");
    QTest::newRow("A: 0,79")
        << p << e << QStringLiteral("0,79")
        << QStringLiteral(
               "CRM déclaré 0,79 incohérent : permis obtenu le 01/06/2020 → 4 ans pleins "
               "d'ancienneté à la date d'effet → coefficient minimum atteignable 0,80.");
    QTest::newRow("A: 0,80 equal") << p << e << QStringLiteral("0,80") << QString();
    // A shortfall of 0.001 passes while the 0.01 of the 0,79 row is flagged, so the tolerance has
    // to lie between the two.
    QTest::newRow("A: 0,799 within tolerance") << p << e << QStringLiteral("0,799") << QString();
    QTest::newRow("A: 0,85 above") << p << e << QStringLiteral("0.85") << QString();
    QTest::newRow("malus never tested") << p << e << QStringLiteral("1,10") << QString();
    QTest::newRow("not a number") << p << e << QStringLiteral("bonus") << QString();
    QTest::newRow("empty") << p << e << QString() << QString();
    // The licence is one day short of a year old, so no reduction has been earned and the minimum
    // is still 1.00. The wording is singular for 0 and 1 ("0 an plein") and plural from 2 on.
    QTest::newRow("under one year")
        << QStringLiteral("02/03/2024") << e << QStringLiteral("0,99")
        << QStringLiteral("CRM déclaré 0,99 incohérent : permis obtenu le 02/03/2024 → 0 an plein "
                          "d'ancienneté à la date d'effet → coefficient minimum atteignable 1,00.");
    QTest::newRow("under one year, 1,00 fine")
        << QStringLiteral("02/03/2024") << e << QStringLiteral("1,00") << QString();
    QTest::newRow("one year")
        << QStringLiteral("01/03/2024") << e << QStringLiteral("0.90")
        << QStringLiteral("CRM déclaré 0,90 incohérent : permis obtenu le 01/03/2024 → 1 an plein "
                          "d'ancienneté à la date d'effet → coefficient minimum atteignable 0,95.");
    // The guard goes on below 0.50: thirteen years reach 0.50, then a further claim-free year
    // takes off 0.01 on this scale. Fourteen years give 0.49 and twenty give 0.50 - 0.07 = 0.43,
    // which is why 0,45 passes and 0,42 does not.
    QTest::newRow("14 years: 0.49")
        << QStringLiteral("01/03/2011") << e << QStringLiteral("0,48")
        << QStringLiteral("CRM déclaré 0,48 incohérent : permis obtenu le 01/03/2011 → 14 ans "
                          "pleins d'ancienneté à la date d'effet → coefficient minimum atteignable "
                          "0,49.");
    QTest::newRow("20 years: 0,45 fine")
        << QStringLiteral("01/03/2005") << e << QStringLiteral("0,45") << QString();
    QTest::newRow("20 years: 0,42")
        << QStringLiteral("01/03/2005") << e << QStringLiteral("0,42")
        << QStringLiteral("CRM déclaré 0,42 incohérent : permis obtenu le 01/03/2005 → 20 ans "
                          "pleins d'ancienneté à la date d'effet → coefficient minimum atteignable "
                          "0,43.");
    // When counting complete years, a licence of 29 February has its anniversary on 1 March in a
    // common year: 28/02/2023 still counts two years (0.90), 01/03/2023 counts three (0.85). The
    // date a claim is attached to follows another rule, shown in the minimum cases, and is brought
    // back to 28 February.
    QTest::newRow("29/02 licence, day before the anniversary")
        << QStringLiteral("29/02/2020") << QStringLiteral("28/02/2023") << QStringLiteral("0,85")
        << QStringLiteral(
               "CRM déclaré 0,85 incohérent : permis obtenu le 29/02/2020 → 2 ans pleins "
               "d'ancienneté à la date d'effet → coefficient minimum atteignable 0,90.");
    QTest::newRow("29/02 licence, rolled-over anniversary")
        << QStringLiteral("29/02/2020") << QStringLiteral("01/03/2023") << QStringLiteral("0,85")
        << QString();
    // An effect date equal to the licence date gives no warning, even for 0,50, whereas a licence
    // one day short of a year does.
    QTest::newRow("effect on the licence date") << p << p << QStringLiteral("0,50") << QString();
    QTest::newRow("no licence") << QString() << e << QStringLiteral("0,50") << QString();
}

void TestCrmControles::garde() {
    QFETCH(QString, permis);
    QFETCH(QString, effet);
    QFETCH(QString, declare);
    QFETCH(QString, titre);
    const std::optional<Vigil> vigil = crmGuardVigil(declare, jour(permis), jour(effet), permis);
    QCOMPARE(vigil ? vigil->title : QString(), titre);
    if (vigil)
        QCOMPARE(vigil->level, VigilLevel::Red);
    // The licence text is written as the field holds it, not reformatted.
    if (vigil && permis == QStringLiteral("01/06/2020")) {
        // The years still come from the date in permis while the displayed text is replaced by
        // "1/6/20", so the title shows which of the two it prints. The last argument replaces the
        // default label at its start.
        const auto tel = crmGuardVigil(declare, jour(permis), jour(effet), QStringLiteral("1/6/20"),
                                       QStringLiteral("CRM auto"));
        QVERIFY(tel && tel->title.startsWith(QStringLiteral("CRM auto ")));
        QVERIFY(tel->title.contains(QStringLiteral("obtenu le 1/6/20 →")));
    }
}

// A claim is attached to the next anniversary of a row that covers it if it falls on that day or
// more than two months before; otherwise it waits for the following one in the row. Failing that,
// a licence anniversary is used. Year numbers count from the licence: 01/09/2021 comes after six
// complete years since 15/06/2015 and is in year 7, while 15/06/2021 closes year 6.
void TestCrmControles::minimum_data() {
    QTest::addColumn<QString>("permis");
    QTest::addColumn<QString>("effet");
    QTest::addColumn<QString>("lignes");
    QTest::addColumn<QString>("sinistres");
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<bool>("indulgent");
    QTest::addColumn<QString>("minimum"); // "" when nothing
    QTest::addColumn<QString>("impacts");

    const QString p = QStringLiteral("15/06/2015");
    const QString e = QStringLiteral("01/09/2025");
    const QString aucune = QStringLiteral("[]");
    QTest::newRow("B") << p << e << kLigneB << kSinistresB << QString() << false
                       << QStringLiteral("0.90")
                       << QStringLiteral("01/09/2021 periode 7 100%; 01/09/2024 periode 10 50%");
    // Strict mode drops a claim that no row covers and, with no other claim left, returns nothing.
    // The next row gives the same input to lenient mode, which attaches the claim to the licence.
    QTest::newRow("C strict") << p << e << aucune << liste({materiel("10/03/2021", "100%")})
                              << QString() << false << QString() << QString();
    QTest::newRow("C lenient") << p << e << aucune << liste({materiel("10/03/2021", "100%")})
                               << QString() << true << QStringLiteral("0.76")
                               << QStringLiteral("15/06/2021 permis-hors-periode 6 100%");
    QTest::newRow("D") << p << e << kLigneD << kSinistreD << QString() << false
                       << QStringLiteral("0.68") << QStringLiteral("15/06/2024 permis 9 50%");
    // The two-month wait does not apply on the day itself. Year 7 gives 0.90, then come 0.85, 0.80
    // and 0.76.
    QTest::newRow("claim on the anniversary day counts at once")
        << p << e << kLigneB << liste({materiel("01/09/2021", "100%")}) << QString() << false
        << QStringLiteral("0.76") << QStringLiteral("01/09/2021 periode 7 100%");
    // The limit is inclusive: two months after 01/07/2023 is exactly 01/09/2023, so the claim
    // waits for 01/09/2024 in year 10, and 0.60 x 1.25 = 0.75. One day earlier, as in the next
    // row, it counts in year 9: 0.64 x 1.25 = 0.80, then 0.76.
    QTest::newRow("exactly 2 months before waits")
        << p << e << kLigneB << liste({materiel("01/07/2023", "100%")}) << QString() << false
        << QStringLiteral("0.75") << QStringLiteral("01/09/2024 periode 10 100%");
    QTest::newRow("a day more than 2 months before counts")
        << p << e << kLigneB << liste({materiel("30/06/2023", "100%")}) << QString() << false
        << QStringLiteral("0.76") << QStringLiteral("01/09/2023 periode 9 100%");
    QTest::newRow("exactly 2 months before the row's last anniversary falls back")
        << p << e << kLigneD << liste({materiel("01/07/2023", "100%")}) << QString() << false
        << QStringLiteral("0.76") << QStringLiteral("15/06/2024 permis 9 100%");
    // An unusable anniversary text does not undo the cover: the source is "permis", not
    // "permis-hors-periode", and strict mode keeps the claim.
    QTest::newRow("invalid anniversary text falls back to the licence")
        << p << e << liste({ligne("auto", "01/09/2019", "31/08/2025", "1/9")})
        << liste({materiel("10/03/2021", "100%")}) << QString() << false << QStringLiteral("0.76")
        << QStringLiteral("15/06/2021 permis 6 100%");
    // The only 29 February inside the row is in 2020, in licence year 5: 0.80 x 1.125 = 0.90, then
    // 0.85, 0.80, 0.76, 0.72 and 0.68.
    QTest::newRow("29/02 row anniversary")
        << p << e << liste({ligne("auto", "01/01/2019", "31/12/2021", "29/02")})
        << liste({corporel("10/03/2019", "50%")}) << QString() << false << QStringLiteral("0.68")
        << QStringLiteral("29/02/2020 periode 5 50%");
    // The licence anniversary becomes 28/02/2017, and the two-month limit is measured from that
    // day, so in the next row the claim of 28/12/2016 waits a year. Both end at 1.06, through
    // 1.25, 1.18, 1.12 here and through 0.95, 1.18, 1.12 there; only the impacts tell them apart.
    QTest::newRow("29/02 licence anniversaries clamped")
        << QStringLiteral("29/02/2016") << QStringLiteral("01/09/2020") << aucune
        << liste({materiel("10/12/2016", "100%")}) << QString() << true << QStringLiteral("1.06")
        << QStringLiteral("28/02/2017 permis-hors-periode 1 100%");
    QTest::newRow("29/02 licence, exactly 2 months before the clamped anniversary")
        << QStringLiteral("29/02/2016") << QStringLiteral("01/09/2020") << aucune
        << liste({materiel("28/12/2016", "100%")}) << QString() << true << QStringLiteral("1.06")
        << QStringLiteral("28/02/2018 permis-hors-periode 2 100%");
    // Both rows cover the claim, and 01/05/2021 comes before 01/09/2021, which puts it in year 6
    // instead of year 7. The minimum would be 0.76 either way, so the impact text is what checks
    // the choice.
    QTest::newRow("earliest anniversary of the covering rows")
        << p << e
        << liste({ligne("auto", "01/09/2019", "31/08/2025", "01/09"),
                  ligne("auto", "01/05/2020", "30/04/2022", "01/05")})
        << liste({materiel("10/01/2021", "100%")}) << QString() << false << QStringLiteral("0.76")
        << QStringLiteral("01/05/2021 periode 6 100%");
    // Claims of one year multiply one after the other: 1.25, 1.56, 1.95, 2.43, 3.03, then 3.78,
    // which is held at 3.50. Identical claims are not merged, so six impacts are expected.
    QTest::newRow("six claims in year 1 reach the ceiling")
        << p << QStringLiteral("01/09/2016")
        << liste({ligne("auto", "01/01/2015", "31/12/2016", "01/06")})
        << liste({materiel("01/02/2016", "100%"), materiel("01/02/2016", "100%"),
                  materiel("01/02/2016", "100%"), materiel("01/02/2016", "100%"),
                  materiel("01/02/2016", "100%"), materiel("01/02/2016", "100%")})
        << QString() << false << QStringLiteral("3.50")
        << QStringLiteral("01/06/2016 periode 1 100%; 01/06/2016 periode 1 100%; "
                          "01/06/2016 periode 1 100%; 01/06/2016 periode 1 100%; "
                          "01/06/2016 periode 1 100%; 01/06/2016 periode 1 100%");
    // After a claim, the 0.50 floor and the steps of 0.01 no longer apply: 1.25 is reduced by 5 %
    // nineteen times, through 0.51, 0.48 and 0.45, down to 0.42.
    QTest::newRow("no floor after a claim: 19 claim-free years")
        << QStringLiteral("15/06/2005") << e
        << liste({ligne("auto", "01/01/2005", "31/08/2025", "01/01")})
        << liste({materiel("10/07/2005", "100%")}) << QString() << false << QStringLiteral("0.42")
        << QStringLiteral("01/01/2006 periode 1 100%");
    // The claims are given out of order. Year 7 applies both of its claims: 0.72 x 1.125 = 0.81,
    // then x 1.25 = 1.0125, cut to 1.01. Years 8 and 9 give 0.95 and 0.90, and year 10 gives 0.90
    // x 1.125, again cut to 1.01.
    QTest::newRow("impacts sorted by anniversary, then claim date")
        << p << e << kLigneB
        << liste({corporel("15/07/2023", "50%"), materiel("10/03/2021", "100%"),
                  materiel("01/03/2021", "50%")})
        << QString() << false << QStringLiteral("1.01")
        << QStringLiteral("01/09/2021 periode 7 50%; 01/09/2021 periode 7 100%; "
                          "01/09/2024 periode 10 50%");
    // When no claim counts, the result is nothing and not the claim-free minimum, which is left to
    // the guard. A 25% share belongs here too, since it has no factor.
    QTest::newRow("withdrawn, 0 %, no responsibility, unreadable date: nothing")
        << p << e << kLigneB
        << liste({QStringLiteral(R"({"type":"Matériel","date":"","resp":"100%","retire":true})"),
                  QStringLiteral(
                      R"({"type":"Matériel","date":"10/03/2021","resp":"100%","retire":true})"),
                  materiel("10/03/2021", "0%"),
                  sinistre(QStringLiteral("Vol"), "10/03/2021", nullptr),
                  materiel("31/02/2021", "100%"), materiel("10/03/2021", "25%")})
        << QString() << true << QString() << QString();
    QTest::newRow("claims before the licence or after the effect date")
        << p << e << kLigneB
        << liste({materiel("14/06/2015", "100%"), materiel("02/09/2025", "100%")}) << QString()
        << true << QString() << QString();
    // The claim is too close to 01/09/2025, and the next anniversaries of both the row and the
    // licence fall in 2026, after the effect date. It can't weigh on the coefficient yet, even in
    // lenient mode.
    QTest::newRow("no anniversary up to the effect date")
        << p << e << liste({ligne("auto", "01/09/2019", "31/08/2026", "01/09")})
        << liste({materiel("15/07/2025", "100%")}) << QString() << true << QString() << QString();
    // The filter removes rows before cover is looked at. With "moto" no row is left, so the claim
    // is handled as if none had been entered: dropped here, assumed in the next row.
    QTest::newRow("filtered-out row does not cover")
        << p << e << kLigneB << liste({materiel("10/03/2021", "100%")}) << QStringLiteral("moto")
        << false << QString() << QString();
    QTest::newRow("filtered-out row, lenient")
        << p << e << kLigneB << liste({materiel("10/03/2021", "100%")}) << QStringLiteral("moto")
        << true << QStringLiteral("0.76")
        << QStringLiteral("15/06/2021 permis-hors-periode 6 100%");
    QTest::newRow("one complete year with a full claim: 1.25")
        << QStringLiteral("01/06/2023") << QStringLiteral("01/09/2024")
        << liste({ligne("auto", "01/06/2023", "31/05/2025", "01/06")})
        << liste({materiel("10/10/2023", "100%")}) << QString() << false << QStringLiteral("1.25")
        << QStringLiteral("01/06/2024 periode 1 100%");
    // The effect date is one day before the first licence anniversary, so there is no complete
    // year to compute and the claim does not matter.
    QTest::newRow("less than one complete year: nothing")
        << QStringLiteral("02/09/2023") << QStringLiteral("01/09/2024")
        << liste({ligne("auto", "01/06/2023", "31/05/2025", "01/06")})
        << liste({materiel("10/10/2023", "100%")}) << QString() << true << QString() << QString();
}

void TestCrmControles::minimum() {
    QFETCH(QString, permis);
    QFETCH(QString, effet);
    QFETCH(QString, lignes);
    QFETCH(QString, sinistres);
    QFETCH(QString, filtre);
    QFETCH(bool, indulgent);
    QFETCH(QString, minimum);
    QFETCH(QString, impacts);
    const std::optional<MinimumSinistres> m =
        crmMinimum(jour(permis), jour(effet), periodesLues(lignes), sinistresLus(sinistres), filtre,
                   SEUIL_ECHEANCE_MOIS, indulgent);
    QCOMPARE(m ? QString::number(m->minCrm, 'f', 2) : QString(), minimum);
    QCOMPARE(m ? resumeImpacts(*m) : QString(), impacts);
    // The dates may be dereferenced here because a result exists, and the rows that expect one
    // give both of them. The year count must match the one used for the guard.
    if (m)
        QCOMPARE(m->years, completeYears(*jour(permis), *jour(effet)));
}

void TestCrmControles::controleSinistres_data() {
    QTest::addColumn<QString>("permis");
    QTest::addColumn<QString>("lignes");
    QTest::addColumn<QString>("sinistres");
    QTest::addColumn<QString>("declare");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("niveau"); // "" when no warning
    QTest::addColumn<QString>("titre");

    const QString p = QStringLiteral("15/06/2015");
    const QString label = QStringLiteral("CRM déclaré");
    const QString claimC = liste({materiel("10/03/2021", "100%")});
    QTest::newRow("B: certain") << p << kLigneB << kSinistresB << QStringLiteral("0,76") << label
                                << QStringLiteral("red") << kTitreB;
    QTest::newRow("B: equal to the minimum")
        << p << kLigneB << kSinistresB << QStringLiteral("0.90") << label << QString() << QString();
    // 0,8995 is 0.0005 under the minimum and passes; the 0,89 of the next row is 0.01 under and is
    // flagged.
    QTest::newRow("B: within tolerance") << p << kLigneB << kSinistresB << QStringLiteral("0,8995")
                                         << label << QString() << QString();
    QTest::newRow("B: 0,89") << p << kLigneB << kSinistresB << QStringLiteral("0,89") << label
                             << QStringLiteral("red")
                             << QString(kTitreB).replace(QStringLiteral("0,76"),
                                                         QStringLiteral("0,89"));
    QTest::newRow("C: uncertain") << p << QStringLiteral("[]") << claimC << QStringLiteral("0,57")
                                  << label << QStringLiteral("amber") << kTitreC;
    QTest::newRow("C: other label")
        << p << QStringLiteral("[]") << claimC << QStringLiteral("0,57")
        << QStringLiteral("CRM auto") << QStringLiteral("amber")
        << QString(kTitreC).replace(QStringLiteral("CRM déclaré"), QStringLiteral("CRM auto"));
    QTest::newRow("D: fallback is certain") << p << kLigneD << kSinistreD << QStringLiteral("0,64")
                                            << label << QStringLiteral("red") << kTitreDRouge;
    // Values above 1,00 are checked too once a claim counts. The first licence year ends on
    // 01/06/2025 with the claim in it, so the minimum is 1.00 x 1.25 = 1.25 and the declared 1,10
    // is too low.
    QTest::newRow("malus below the minimum with claims")
        << QStringLiteral("01/06/2024")
        << liste({ligne("auto", "01/06/2024", "31/05/2026", "01/06")})
        << liste({materiel("10/10/2024", "100%")}) << QStringLiteral("1,10") << label
        << QStringLiteral("red")
        << QStringLiteral("CRM déclaré 1,10 incohérent : avec 100% du 10/10/2024 (échéance du "
                          "01/06/2025), le coefficient minimum atteignable est 1,25. ") +
               kNote;
    QTest::newRow("not a number") << p << kLigneB << kSinistresB << QStringLiteral("n.c.") << label
                                  << QString() << QString();
    // With no declared value there is nothing to compare, so no warning appears although the
    // claims alone give a minimum of 0.90.
    QTest::newRow("empty") << p << kLigneB << kSinistresB << QString() << label << QString()
                           << QString();
    QTest::newRow("no licence") << QString() << kLigneB << kSinistresB << QStringLiteral("0,50")
                                << label << QString() << QString();
}

void TestCrmControles::controleSinistres() {
    QFETCH(QString, permis);
    QFETCH(QString, lignes);
    QFETCH(QString, sinistres);
    QFETCH(QString, declare);
    QFETCH(QString, label);
    QFETCH(QString, niveau);
    QFETCH(QString, titre);
    const DateOpt effet = jour(QStringLiteral("01/09/2025"));
    // No lenient flag is passed: the check finds the uncertain case by itself, as the amber rows
    // show for input on which crmMinimum in strict mode returns nothing.
    const std::optional<Vigil> vigil = crmSinistresVigil(
        declare, jour(permis), effet, periodesLues(lignes), sinistresLus(sinistres), {}, label);
    QCOMPARE(vigil ? vigilLevelText(vigil->level) : QString(), niveau);
    QCOMPARE(vigil ? vigil->title : QString(), titre);
}

// A claim is reported when it is at most two months before an anniversary of its row and the row
// ends before the next one. The licence, the effect date and the declared coefficient play no
// part.
void TestCrmControles::nonImpactes_data() {
    QTest::addColumn<QString>("lignes");
    QTest::addColumn<QString>("sinistres");
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<QString>("titre");

    QTest::newRow("D") << kLigneD << kSinistreD << QString() << kTitreDAmbre;
    QTest::newRow("B: last anniversary far from the claims")
        << kLigneB << kSinistresB << QString() << QString();
    // The limit is inclusive, as in the minimum: 01/07/2023 is reported and 30/06/2023 is not.
    // Both rules must keep the same limit, or one could count a claim that the other reports as
    // left out. The title shortens the type, here to "Mat".
    QTest::newRow("exactly 2 months before the last anniversary")
        << kLigneD << liste({materiel("01/07/2023", "100%")}) << QString()
        << QString(kTitreDAmbre)
               .replace(QStringLiteral("Corp 50% du 15/07/2023"),
                        QStringLiteral("Mat 100% du 01/07/2023"));
    QTest::newRow("a day earlier is taken into account")
        << kLigneD << liste({materiel("30/06/2023", "100%")}) << QString() << QString();
    QTest::newRow("on the anniversary day")
        << kLigneD << liste({materiel("01/09/2023", "100%")}) << QString() << QString();
    QTest::newRow("withdrawn, not engaging, unreadable")
        << kLigneD
        << liste({QStringLiteral(
                      R"({"type":"Corporel","date":"15/07/2023","resp":"50%","retire":true})"),
                  corporel("15/07/2023", "0%"),
                  sinistre(QStringLiteral("Bris de glace"), "15/07/2023", nullptr),
                  corporel("15 juillet", "50%")})
        << QString() << QString();
    QTest::newRow("filtered out") << kLigneD << kSinistreD << QStringLiteral("moto") << QString();
    QTest::newRow("kept by its own filter")
        << kLigneD << kSinistreD << QStringLiteral("auto") << kTitreDAmbre;
    // Both rows cover 20/01/2020, and the auto row could still count that claim on 01/09/2020; it
    // is reported all the same for the moto row, since rows are judged one by one. The claims are
    // given in reverse order, and a blank line separates the paragraphs.
    QTest::newRow("sorted by claim date, paragraphs")
        << liste({ligne("moto", "01/03/2018", "28/02/2021", "01/03"),
                  ligne("auto", "01/09/2019", "31/08/2024", "01/09")})
        << liste({corporel("15/07/2023", "50%"),
                  sinistre(QStringLiteral("Incendie"), "20/01/2020", "100%")})
        << QString()
        << QStringLiteral("Sinistre Inc 100% du 20/01/2020 : survenu moins de 2 mois avant "
                          "l'échéance du 01/03/2020, il n'a pas pu être pris en compte à cette "
                          "échéance — et la période s'arrête le 28/02/2021 sans nouvelle échéance "
                          "pour le rattraper. Vérifier que le coefficient déclaré en tient "
                          "compte.\n\n") +
               kTitreDAmbre;
}

void TestCrmControles::nonImpactes() {
    QFETCH(QString, lignes);
    QFETCH(QString, sinistres);
    QFETCH(QString, filtre);
    QFETCH(QString, titre);
    const std::optional<Vigil> vigil =
        sinistreNonImpacteVigil(periodesLues(lignes), sinistresLus(sinistres), filtre);
    QCOMPARE(vigil ? vigil->title : QString(), titre);
    if (vigil)
        QCOMPARE(vigil->level, VigilLevel::Amber);
    // With a threshold of 0 months no claim is too close to an anniversary, so the list must be
    // empty whatever the case holds.
    QVERIFY(sinistresNonImpactes(periodesLues(lignes), sinistresLus(sinistres), filtre, 0).empty());
}

void TestCrmControles::champComplet_data() {
    QTest::addColumn<QString>("permis");
    QTest::addColumn<QString>("effet");
    QTest::addColumn<QString>("lignes");
    QTest::addColumn<QString>("sinistres");
    QTest::addColumn<QString>("declare");
    QTest::addColumn<QString>("niveau");
    QTest::addColumn<QString>("titre");

    const QString p = QStringLiteral("15/06/2015");
    const QString e = QStringLiteral("01/09/2025");
    QTest::newRow("A")
        << QStringLiteral("01/06/2020") << QStringLiteral("01/03/2025") << QStringLiteral("[]")
        << QStringLiteral("[]") << QStringLiteral("0,50") << QStringLiteral("red")
        << QStringLiteral(
               "CRM déclaré 0,50 incohérent : permis obtenu le 01/06/2020 → 4 ans pleins "
               "d'ancienneté à la date d'effet → coefficient minimum atteignable 0,80.");
    QTest::newRow("B: only the claims check speaks")
        << p << e << kLigneB << kSinistresB << QStringLiteral("0,76") << QStringLiteral("red")
        << kTitreB;
    QTest::newRow("C") << p << e << QStringLiteral("[]") << liste({materiel("10/03/2021", "100%")})
                       << QStringLiteral("0,57") << QStringLiteral("amber") << kTitreC;
    QTest::newRow("D: red then amber")
        << p << e << kLigneD << kSinistreD << QStringLiteral("0,64") << QStringLiteral("red")
        << kTitreDRouge + QStringLiteral("\n\n") + kTitreDAmbre;
    // Of the four checks, only the one on claims left out works without a declared coefficient.
    // The next row shows the same for a missing effect date, where even 0,30 draws no red warning.
    QTest::newRow("D: empty field still shows the claim")
        << p << e << kLigneD << kSinistreD << QString() << QStringLiteral("amber") << kTitreDAmbre;
    QTest::newRow("D: no effect date")
        << p << QString() << kLigneD << kSinistreD << QStringLiteral("0,30")
        << QStringLiteral("amber") << kTitreDAmbre;
    // Nine complete years allow 0.60, below the declared 0.64; there are no claims, and the gaps
    // in 2023 and early 2025 are far shorter than 24 months. Four silent checks must merge into no
    // warning, not into an empty one.
    QTest::newRow("consistent case: nothing to say")
        << p << QStringLiteral("01/03/2025")
        << liste({ligne("auto", "15/01/2021", "14/06/2023", ""),
                  ligne("auto", "20/06/2023", "31/12/2024", "")})
        << QStringLiteral("[]") << QStringLiteral("0.64") << QString() << QString();
    // Three checks object to 0,50 for separate reasons. The claim counts in year 1, so four years
    // give 1.25, 1.18, 1.12 and 1.06. For the interruption, 30/06/2022 plus 32 months is
    // 28/02/2025, and one more day makes 01/03/2025.
    QTest::newRow("guard, claims and bonus loss together")
        << QStringLiteral("01/06/2020") << QStringLiteral("01/03/2025")
        << liste({ligne("auto", "01/06/2020", "30/06/2022", "01/06")})
        << liste({materiel("15/01/2021", "100%")}) << QStringLiteral("0,50")
        << QStringLiteral("red")
        << QStringLiteral(
               "CRM déclaré 0,50 incohérent : permis obtenu le 01/06/2020 → 4 ans pleins "
               "d'ancienneté à la date d'effet → coefficient minimum atteignable 0,80.\n\n"
               "CRM déclaré 0,50 incohérent : avec 100% du 15/01/2021 (échéance du 01/06/2021), le "
               "coefficient minimum atteignable est 1,06. ") +
               kNote +
               QStringLiteral("\n\nCRM déclaré 0,50 : interruption d'assurance du 30/06/2022 au "
                              "01/03/2025 (32 mois et 1 j), soit plus de 24 mois jusqu'à la date "
                              "d'effet → perte du bonus, coefficient ramené à 1,00.");
}

// What a coefficient field shows: the four warnings merged in the form's order.
void TestCrmControles::champComplet() {
    QFETCH(QString, permis);
    QFETCH(QString, effet);
    QFETCH(QString, lignes);
    QFETCH(QString, sinistres);
    QFETCH(QString, declare);
    QFETCH(QString, niveau);
    QFETCH(QString, titre);

    const std::vector<Periode> rows = periodesLues(lignes);
    const std::vector<Sinistre> claims = sinistresLus(sinistres);
    const DateOpt p = jour(permis);
    const DateOpt e = jour(effet);
    // Gaps are measured up to the effect date. Without one the list stays empty, which also keeps
    // an unset date from being dereferenced.
    const std::vector<Gap> gaps =
        e ? calcTotalFrise(rows, *e, {}, 36, 15).gaps : std::vector<Gap>{};
    // The order of this list is the order of the paragraphs, so moving an entry changes the
    // expected titles. Red and amber together make a red field.
    const std::optional<Vigil> vigil = fusionnerVigils({
        crmGuardVigil(declare, p, e, permis),
        crmSinistresVigil(declare, p, e, rows, claims),
        perteBonusVigil(declare, gaps, e, 24),
        sinistreNonImpacteVigil(rows, claims),
    });
    QCOMPARE(vigil ? vigilLevelText(vigil->level) : QString(), niveau);
    QCOMPARE(vigil ? vigil->title : QString(), titre);
}

void TestCrmControles::entreesIllisibles() {
    const DateOpt p = jour(QStringLiteral("15/06/2015"));
    const DateOpt e = jour(QStringLiteral("01/09/2025"));
    const std::vector<Sinistre> claims = sinistresLus(kSinistresB);
    const Json rows = json(kLigneB);
    const std::vector<Periode> lues = periodesLues(kLigneB);
    // What does not read as rows or claims gives nothing, whatever the other list.
    for (const char* bad : {"null", "{}", "\"[]\"", "12", "true"}) {
        const Json v = json(QString::fromLatin1(bad));
        const std::optional<std::vector<Periode>> lignesLues = readPeriodes(v);
        // Hides the helper function of the same name for the rest of the loop body, so that helper
        // can't be called in here.
        const std::optional<std::vector<Sinistre>> sinistresLus = readSinistres(v);
        // Holds only if readPeriodes refuses the value outright. Read as an empty list of rows, it
        // would let lenient mode attach the claims to licence anniversaries and return a minimum.
        // The amber warning checked two lines below would appear for the same reason.
        QVERIFY(!lignesLues || !crmMinimum(p, e, *lignesLues, claims, {}, 2, true));
        QVERIFY(!sinistresLus || !crmMinimum(p, e, lues, *sinistresLus, {}, 2, true));
        QVERIFY(!lignesLues || !crmSinistresVigil(u"0,10", p, e, *lignesLues, claims));
        QVERIFY(!sinistresLus || !crmSinistresVigil(u"0,10", p, e, lues, *sinistresLus));
        QVERIFY(!lignesLues || sinistresNonImpactes(*lignesLues, claims).empty());
        QVERIFY(!sinistresLus || sinistresNonImpactes(lues, *sinistresLus).empty());
        // readPeriode gives back a period even for a value that is not an object. Without dates it
        // must cover no day and offer no anniversary.
        QVERIFY(!periodeCouvre(readPeriode(v), *e));
        QVERIFY(!echeancePeriode(*e, readPeriode(v), *e));
    }
    // Members of the wrong type read as absent; entries that are not objects are skipped.
    const Json etranges = json(QStringLiteral(
        R"([null, 3, {"type":1,"debut":20190901,"fin":["31/08/2025"],"echeance":901},
            {"type":"auto","debut":"01/09/2019","fin":"31/08/2025","echeance":"01/09"}])"));
    // The responsibility given as the number 100 is not text and counts as missing. The quoted
    // "true" is not a boolean, so that claim is not withdrawn. Of the four entries, one claim is
    // left to count.
    const Json sinistresEtranges = json(QStringLiteral(
        R"([null, "x", {"type":"Matériel","date":"10/03/2021","resp":100},
            {"type":"Matériel","date":"10/03/2021","resp":"100%","retire":"true"}])"));
    // value() throws if a list is refused as a whole, so the call also checks that odd entries
    // don't spoil the rest. The last row is the one that covers the remaining claim.
    const std::optional<MinimumSinistres> m =
        crmMinimum(p, e, readPeriodes(etranges).value(), readSinistres(sinistresEtranges).value());
    QVERIFY(m);
    QCOMPARE(resumeImpacts(*m), QStringLiteral("01/09/2021 periode 7 100%"));
    // A threshold of zero or less gives no result, although the same rows and claims give 0.90
    // with two months.
    QVERIFY(!crmMinimum(p, e, lues, claims, {}, 0, true));
    QVERIFY(!crmMinimum(p, e, lues, claims, {}, -1, true));
    QCOMPARE(echeancePeriode(*jour(QStringLiteral("10/03/2021")), readPeriode(rows[0]), *e),
             jour(QStringLiteral("01/09/2021")));
    // The claim is earlier than the row's start on 01/09/2019, so the row must not offer its
    // anniversaries to it.
    QVERIFY(!echeancePeriode(*jour(QStringLiteral("10/03/2019")), readPeriode(rows[0]), *e));
}

void TestCrmControles::gardeBareme_data() {
    QTest::addColumn<QString>("permis");
    QTest::addColumn<QString>("declare");
    QTest::addColumn<bool>("tousDeplacements");
    QTest::addColumn<QString>("titre");
    // Six years at 7 % give 0.93, 0.86, 0.79, 0.73, 0.67 and 0.62, against 0.72 on the standard
    // scale, so the same declared 0,62 passes on one and is flagged on the other.
    const QString six = QStringLiteral("01/01/2019");
    QTest::newRow("6 years, all journeys: 0,62 fine")
        << six << QStringLiteral("0,62") << true << QString();
    QTest::newRow("6 years, standard: 0,62 flagged")
        << six << QStringLiteral("0,62") << false
        << QStringLiteral("CRM déclaré 0,62 incohérent : permis obtenu le 01/01/2019 → 6 ans "
                          "pleins d'ancienneté à la date d'effet → coefficient minimum atteignable "
                          "0,72.");
    QTest::newRow("6 years, all journeys: 0,61 flagged, the scale named")
        << six << QStringLiteral("0,61") << true
        << QStringLiteral("CRM déclaré 0,61 incohérent : permis obtenu le 01/01/2019 → 6 ans "
                          "pleins d'ancienneté à la date d'effet → coefficient minimum atteignable "
                          "0,62. Barème « Tous déplacements » : −7 % par an, +20 % par sinistre "
                          "responsable.");
    // Eight years give 0.53, and 0.53 x 0.93 = 0.4929 would fall below 0.50. The floor holds, so
    // 0,50 passes.
    QTest::newRow("9 years, all journeys: the floor")
        << QStringLiteral("01/01/2016") << QStringLiteral("0,50") << true << QString();
}

void TestCrmControles::gardeBareme() {
    QFETCH(QString, permis);
    QFETCH(QString, declare);
    QFETCH(bool, tousDeplacements);
    QFETCH(QString, titre);
    const std::optional<Vigil> vigil =
        crmGuardVigil(declare, jour(permis), jour(QStringLiteral("01/03/2025")), permis,
                      QStringLiteral("CRM déclaré"), bareme(tousDeplacements));
    QCOMPARE(vigil ? vigil->title : QString(), titre);
}

void TestCrmControles::minimumLegal_data() {
    QTest::addColumn<QString>("permis");
    QTest::addColumn<QString>("effet");
    QTest::addColumn<QString>("lignes");
    QTest::addColumn<QString>("sinistres");
    QTest::addColumn<bool>("tousDeplacements");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("hausses");

    const QString p = QStringLiteral("15/06/2015");
    const QString e = QStringLiteral("01/09/2025");
    // Six years give 0.62, x 1.2 = 0.744, cut to 0.74; then 0.68 and 0.63, and the 50% claim gives
    // 0.63 x 1.1 = 0.693, cut to 0.69.
    QTest::newRow("B, all journeys")
        << p << e << kLigneB << kSinistresB << true << QStringLiteral("0.69")
        << QStringLiteral("7 100% x1.2; 10 50% x1.1");

    // One complete year with the claim in it makes the minimum the factor itself, cut to two
    // decimals: 1.125 becomes 1.12.
    const QString unAn = QStringLiteral("01/06/2023");
    const QString ligneUnAn = liste({ligne("auto", "01/06/2023", "31/05/2025", "01/06")});
    const QString effetUnAn = QStringLiteral("01/09/2024");
    QTest::newRow("responsible, standard")
        << unAn << effetUnAn << ligneUnAn << liste({materiel("10/10/2023", "100%")}) << false
        << QStringLiteral("1.25") << QStringLiteral("1 100% x1.25");
    QTest::newRow("responsible, all journeys")
        << unAn << effetUnAn << ligneUnAn << liste({materiel("10/10/2023", "100%")}) << true
        << QStringLiteral("1.20") << QStringLiteral("1 100% x1.2");
    QTest::newRow("partial, standard")
        << unAn << effetUnAn << ligneUnAn << liste({materiel("10/10/2023", "50%")}) << false
        << QStringLiteral("1.12") << QStringLiteral("1 50% x1.125");
    QTest::newRow("partial, all journeys")
        << unAn << effetUnAn << ligneUnAn << liste({materiel("10/10/2023", "50%")}) << true
        << QStringLiteral("1.10") << QStringLiteral("1 50% x1.1");

    // Standard scale: 0.50 reached at the end of year 13, in force from year 14.
    const QString l = QStringLiteral("01/01/2008");
    // Fourteen claim-free years give 0.49, and 0.49 x 1.25 = 0.6125, cut to 0.61. One year later
    // the base is 0.48 and the result 0.60.
    QTest::newRow("year 15, one year with the floor in force: the claim rises")
        << l << QStringLiteral("15/03/2023") << kLigneLongue
        << liste({materiel("10/06/2022", "100%")}) << false << QStringLiteral("0.61")
        << QStringLiteral("15 100% x1.25");
    QTest::newRow("year 16, two years with the floor in force: the claim rises")
        << l << QStringLiteral("15/03/2024") << kLigneLongue
        << liste({materiel("10/06/2023", "100%")}) << false << QStringLiteral("0.60")
        << QStringLiteral("16 100% x1.25");
    // An anniversary that falls on the effect date is included. It closes year 16, so only years
    // 14 and 15 have the floor behind them.
    QTest::newRow("year 16, effect on the anniversary: the claim rises")
        << l << QStringLiteral("01/01/2024") << kLigneLongue
        << liste({materiel("10/06/2023", "100%")}) << false << QStringLiteral("0.60")
        << QStringLiteral("16 100% x1.25");
    // Years 14, 15 and 16 make the three years needed, so this claim is waived. Its year brings
    // neither the rise nor the usual reduction: the coefficient stays at the 0.47 of year 16. In
    // the next row it stays at 0.46.
    QTest::newRow("year 17, three years with the floor in force: no rise")
        << l << QStringLiteral("15/03/2025") << kLigneLongue
        << liste({materiel("10/06/2024", "100%")}) << false << QStringLiteral("0.47")
        << QStringLiteral("17 100% x1.25 sans majoration");
    QTest::newRow("year 18, four years with the floor in force: no rise")
        << l << QStringLiteral("15/03/2026") << kLigneLongue
        << liste({materiel("10/06/2025", "100%")}) << false << QStringLiteral("0.46")
        << QStringLiteral("18 100% x1.25 sans majoration");
    // The waiver serves once. Year 17 stays at 0.47, year 18 gives 0.47 x 0.95 = 0.44 and year 19
    // gives 0.44 x 1.25 = 0.55. From the first claim on, a claim-free year takes off 5 % again and
    // not 0.01.
    QTest::newRow("the next claim rises")
        << l << QStringLiteral("15/03/2027") << kLigneLongue
        << liste({materiel("10/06/2024", "100%"), materiel("10/06/2026", "100%")}) << false
        << QStringLiteral("0.55") << QStringLiteral("17 100% x1.25 sans majoration; 19 100% x1.25");
    // Within one year the claim date decides which claim is waived: the 50% one of 10 June,
    // although it is listed second. The 100% one of 20 June then gives 0.47 x 1.25 = 0.5875, cut
    // to 0.58.
    QTest::newRow("a second claim of the same year rises")
        << l << QStringLiteral("15/03/2025") << kLigneLongue
        << liste({materiel("20/06/2024", "100%"), corporel("10/06/2024", "50%")}) << false
        << QStringLiteral("0.58") << QStringLiteral("17 50% x1.125 sans majoration; 17 100% x1.25");
    // All journeys: 0.50 reached at the end of year 9, in force from year 10.
    QTest::newRow("all journeys, year 12, two years with the floor in force: the claim rises")
        << l << QStringLiteral("15/03/2020") << kLigneLongue
        << liste({materiel("10/06/2019", "100%")}) << true << QStringLiteral("0.60")
        << QStringLiteral("12 100% x1.2");
    // This scale stays at 0.50 once it gets there, without the steps of 0.01. That is why year 12
    // above gives 0.50 x 1.2 = 0.60, and why the waived claim leaves 0.50 here.
    QTest::newRow("all journeys, year 13, three years with the floor in force: no rise")
        << l << QStringLiteral("15/03/2021") << kLigneLongue
        << liste({materiel("10/06/2020", "100%")}) << true << QStringLiteral("0.50")
        << QStringLiteral("13 100% x1.2 sans majoration");
    // Eleven years give 0.54, still above the floor, so the rise applies: 0.54 x 1.25 = 0.675, cut
    // to 0.67.
    QTest::newRow("standard, not yet at the floor")
        << l << QStringLiteral("15/03/2020") << kLigneLongue
        << liste({materiel("10/06/2019", "100%")}) << false << QStringLiteral("0.67")
        << QStringLiteral("12 100% x1.25");
}

void TestCrmControles::minimumLegal() {
    QFETCH(QString, permis);
    QFETCH(QString, effet);
    QFETCH(QString, lignes);
    QFETCH(QString, sinistres);
    QFETCH(bool, tousDeplacements);
    QFETCH(QString, minimum);
    QFETCH(QString, hausses);
    // Strict mode is enough, since the rows of these cases cover their claims.
    const std::optional<MinimumSinistres> m =
        crmMinimum(jour(permis), jour(effet), periodesLues(lignes), sinistresLus(sinistres), {},
                   SEUIL_ECHEANCE_MOIS, false, bareme(tousDeplacements));
    QCOMPARE(m ? QString::number(m->minCrm, 'f', 2) : QString(), minimum);
    QCOMPARE(m ? resumeHausses(*m) : QString(), hausses);
}

void TestCrmControles::controleLegal_data() {
    QTest::addColumn<QString>("permis");
    QTest::addColumn<QString>("effet");
    QTest::addColumn<QString>("lignes");
    QTest::addColumn<QString>("sinistres");
    QTest::addColumn<QString>("declare");
    QTest::addColumn<bool>("tousDeplacements");
    QTest::addColumn<QString>("niveau");
    QTest::addColumn<QString>("titre");

    const QString p = QStringLiteral("15/06/2015");
    const QString e = QStringLiteral("01/09/2025");
    // The same 0,76 is red on the standard scale, where the minimum is 0.90; here it is 0.69.
    QTest::newRow("B, all journeys: 0,76 fine")
        << p << e << kLigneB << kSinistresB << QStringLiteral("0,76") << true << QString()
        << QString();
    QTest::newRow("B, all journeys: 0,60")
        << p << e << kLigneB << kSinistresB << QStringLiteral("0,60") << true
        << QStringLiteral("red")
        << QStringLiteral("CRM déclaré 0,60 incohérent : avec 100% du 10/03/2021 (échéance du "
                          "01/09/2021), 50% du 15/07/2023 (échéance du 01/09/2024), le "
                          "coefficient minimum atteignable est 0,69. ") +
               kNoteTousDeplacements;
    // Year 6 gives 0.67 x 1.2 = 0.80, then 0.74, 0.68, 0.63 and 0.58. The note on the rates comes
    // before the sentence on the assumed date.
    QTest::newRow("C, all journeys")
        << p << e << QStringLiteral("[]") << liste({materiel("10/03/2021", "100%")})
        << QStringLiteral("0,57") << true << QStringLiteral("amber")
        << QStringLiteral("CRM déclaré 0,57 à vérifier : avec 100% du 10/03/2021 (échéance "
                          "SUPPOSÉE au 15/06/2021, aucune période saisie ne couvre ce sinistre), "
                          "le coefficient minimum atteignable serait 0,58. ") +
               kNoteTousDeplacements + kHypothese;

    const QString l = QStringLiteral("01/01/2008");
    // The row starts only in 2020, but the years and the floor are counted from the licence, so
    // the claim is in year 16: 0.48 x 1.25 = 0.60.
    QTest::newRow("year 16, the floor in force for two years only: 0,50 red")
        << l << QStringLiteral("01/01/2024")
        << liste({ligne("auto", "01/01/2020", "31/12/2027", "01/01")})
        << liste({materiel("10/06/2023", "100%")}) << QStringLiteral("0,50") << false
        << QStringLiteral("red")
        << QStringLiteral("CRM déclaré 0,50 incohérent : avec 100% du 10/06/2023 (échéance du "
                          "01/01/2024), le coefficient minimum atteignable est 0,60. ") +
               kNote;
    QTest::newRow("all journeys, year 12: 0,50 red")
        << l << QStringLiteral("15/03/2020") << kLigneLongue
        << liste({materiel("10/06/2019", "100%")}) << QStringLiteral("0,50") << true
        << QStringLiteral("red")
        << QStringLiteral("CRM déclaré 0,50 incohérent : avec 100% du 10/06/2019 (échéance du "
                          "01/01/2020), le coefficient minimum atteignable est 0,60. ") +
               kNoteTousDeplacements;
    QTest::newRow("all journeys, year 13, first claim after the floor: 0,50 fine")
        << l << QStringLiteral("15/03/2021") << kLigneLongue
        << liste({materiel("10/06/2020", "100%")}) << QStringLiteral("0,50") << true << QString()
        << QString();
    // The waived claim leaves a minimum of 0.47, so 0,50 is above it and nothing is said about the
    // claim.
    QTest::newRow("17 years, first claim after the floor: 0,50 fine")
        << l << QStringLiteral("15/03/2025") << kLigneLongue
        << liste({materiel("10/06/2024", "100%")}) << QStringLiteral("0,50") << false << QString()
        << QString();
    // A waived claim stays in the title with its reason, so the reader can see why two claims lead
    // to no more than 0,55.
    QTest::newRow("a second claim two years later")
        << l << QStringLiteral("15/03/2027") << kLigneLongue
        << liste({materiel("10/06/2024", "100%"), materiel("10/06/2026", "100%")})
        << QStringLiteral("0,50") << false << QStringLiteral("red")
        << QStringLiteral("CRM déclaré 0,50 incohérent : avec 100% du 10/06/2024 (échéance du "
                          "01/01/2025, sans majoration : premier sinistre après au moins 3 ans à "
                          "0,50), 100% du 10/06/2026 (échéance du 01/01/2027), le coefficient "
                          "minimum atteignable est 0,55. ") +
               kNote;
}

// The claims check on the usage's scale, with the first claim after the floor.
void TestCrmControles::controleLegal() {
    QFETCH(QString, permis);
    QFETCH(QString, effet);
    QFETCH(QString, lignes);
    QFETCH(QString, sinistres);
    QFETCH(QString, declare);
    QFETCH(bool, tousDeplacements);
    QFETCH(QString, niveau);
    QFETCH(QString, titre);
    // The label and the threshold are written out because the scale is the last argument and C++
    // can't skip the ones before it.
    const std::optional<Vigil> vigil = crmSinistresVigil(
        declare, jour(permis), jour(effet), periodesLues(lignes), sinistresLus(sinistres), {},
        QStringLiteral("CRM déclaré"), SEUIL_ECHEANCE_MOIS, bareme(tousDeplacements));
    QCOMPARE(vigil ? vigilLevelText(vigil->level) : QString(), niveau);
    QCOMPARE(vigil ? vigil->title : QString(), titre);
}

// No application object is created, as these tests use no event loop. The moc file is included
// below because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_APPLESS_MAIN(TestCrmControles)
#include "tst_crmcontroles.moc"
