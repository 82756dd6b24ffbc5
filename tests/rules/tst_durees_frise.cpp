/*
 * Checks how insured time is counted in months and how durations are worded. Two counting rules
 * meet here and give different answers for the same dates: calcMoisPleinsDetail rolls its month
 * anchor past short months and turns leftover days into a month from a threshold on, while
 * ecartMoisJours clamps the anchor and keeps the days. The two gap texts are checked against the
 * second rule. DureesFrise supplies the threshold through a callable, and the last tests fix when
 * that callable is read and which values are accepted.
 */
#include "rules/DureesFrise.h"
#include "rules/FormatsFR.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune::rules;

// Insured time counted like an insurance record, and the duration texts built on it.
class TestDureesFrise : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void calcMoisPleinsDetail_data();
    void calcMoisPleinsDetail();
    void durationYMD_data();
    void durationYMD();
    void formatGapDur_data();
    void formatGapDur();
    void seuilLuAChaqueAppel();
    void seuilHorsBornes_data();
    void seuilHorsBornes();
};

// pleins holds the full months, joursR the days left after them, and mois the total once the
// threshold has been applied to those days.
void TestDureesFrise::calcMoisPleinsDetail_data() {
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<int>("seuil");
    QTest::addColumn<int>("pleins");
    QTest::addColumn<int>("joursR");
    QTest::addColumn<int>("mois");

    QTest::newRow("six mois juste") << u"15/01/2024"_s << u"15/07/2024"_s << 15 << 6 << 0 << 6;
    // The last full month ends on 15/06, and the 29 days up to 14/07 reach the threshold of 15, so
    // 5 full months count as 6.
    QTest::newRow("veille du 6e mois") << u"15/01/2024"_s << u"14/07/2024"_s << 15 << 5 << 29 << 6;
    QTest::newRow("13 jours") << u"01/01/2024"_s << u"14/01/2024"_s << 15 << 0 << 13 << 0;
    QTest::newRow("14 jours") << u"01/01/2024"_s << u"15/01/2024"_s << 15 << 0 << 14 << 0;
    QTest::newRow("14 jours, seuil 14") << u"01/01/2024"_s << u"15/01/2024"_s << 14 << 0 << 14 << 1;
    QTest::newRow("15 jours") << u"01/01/2024"_s << u"16/01/2024"_s << 15 << 0 << 15 << 1;
    // A contract written as ending on 31 December still counts 36 months: 35 full ones up to
    // 01/12/2022, then 30 days that earn the last.
    QTest::newRow("contrat de 3 ans") << u"01/01/2020"_s << u"31/12/2022"_s << 15 << 35 << 30 << 36;
    // One month after 31/01 rolls to 3 March, past the end date, so there is no full month and 28
    // days remain. ecartMoisJours gives 1 month and 0 days for the same dates.
    QTest::newRow("31/01 au 28/02") << u"31/01/2023"_s << u"28/02/2023"_s << 15 << 0 << 28 << 1;
    // One full month is counted although its rolled anchor, 3 March, lies 2 days after the end.
    // The remainder is held at 0 instead of going negative.
    QTest::newRow("ancre roulée après fin")
        << u"31/01/2023"_s << u"01/03/2023"_s << 15 << 1 << 0 << 1;
    QTest::newRow("31/08 au 01/10") << u"31/08/2023"_s << u"01/10/2023"_s << 15 << 1 << 0 << 1;
    // Eleven months lead to 29/01/2025, and the 30 days left over earn the twelfth.
    QTest::newRow("29/02 au 28/02") << u"29/02/2024"_s << u"28/02/2025"_s << 15 << 11 << 30 << 12;
    QTest::newRow("29 jours, seuil 30") << u"01/01/2023"_s << u"30/01/2023"_s << 30 << 0 << 29 << 0;
    QTest::newRow("30 jours, seuil 30") << u"01/01/2023"_s << u"31/01/2023"_s << 30 << 0 << 30 << 1;
    QTest::newRow("1 jour, seuil 1") << u"10/05/2024"_s << u"11/05/2024"_s << 1 << 0 << 1 << 1;
    QTest::newRow("dates égales") << u"10/05/2024"_s << u"10/05/2024"_s << 15 << 0 << 0 << 0;
    QTest::newRow("dates inversées") << u"10/05/2024"_s << u"01/01/2024"_s << 15 << 0 << 0 << 0;
    // An impossible date parses to an empty optional, and a missing bound gives zeros throughout,
    // like equal or reversed dates.
    QTest::newRow("début illisible") << u"31/02/2024"_s << u"01/01/2025"_s << 15 << 0 << 0 << 0;
    QTest::newRow("fin absente") << u"01/01/2024"_s << QString() << 15 << 0 << 0 << 0;
}

void TestDureesFrise::calcMoisPleinsDetail() {
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    QFETCH(int, seuil);
    QFETCH(int, pleins);
    QFETCH(int, joursR);
    QFETCH(int, mois);
    const DateOpt d = FormatsFR::parseDateFR(debut);
    const DateOpt f = FormatsFR::parseDateFR(fin);
    const MoisPleinsDetail detail = ravelune::rules::calcMoisPleinsDetail(d, f, seuil);
    QCOMPARE(detail.pleins, pleins);
    QCOMPARE(detail.joursR, joursR);
    QCOMPARE(detail.mois, mois);
    // The short form must return the same total as the detailed one, so a change to either rule
    // has to reach both.
    QCOMPARE(calcMoisPleins(d, f, seuil), mois);
}

void TestDureesFrise::durationYMD_data() {
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("texte");

    // Units equal to zero are left out of the text, as the "1 an" and "29 j" rows show.
    QTest::newRow("ans, mois, jours")
        << u"01/01/2020"_s << u"15/03/2023"_s << u"3 ans, 2 mois, 14 j"_s;
    QTest::newRow("un an") << u"01/01/2024"_s << u"01/01/2025"_s << u"1 an"_s;
    QTest::newRow("jours seuls") << u"15/06/2023"_s << u"14/07/2023"_s << u"29 j"_s;
    // The threshold plays no part in this text: the contract counted as 36 months above reads 2
    // years, 11 months and 30 days.
    QTest::newRow("contrat de 3 ans")
        << u"01/01/2020"_s << u"31/12/2022"_s << u"2 ans, 11 mois, 30 j"_s;
    // The rolled anchor of 3 March lies after the end date, and the text shows the month alone
    // with no negative day count.
    QTest::newRow("jours négatifs masqués") << u"31/01/2023"_s << u"01/03/2023"_s << u"1 mois"_s;
    QTest::newRow("un an et un jour") << u"28/02/2023"_s << u"29/02/2024"_s << u"1 an, 1 j"_s;
    // With nothing to show, the result is a fixed text and not an empty string; equal, reversed
    // and missing dates share it.
    QTest::newRow("dates égales") << u"10/05/2024"_s << u"10/05/2024"_s << u"< 1 j"_s;
    QTest::newRow("dates inversées") << u"10/05/2024"_s << u"01/01/2024"_s << u"< 1 j"_s;
    QTest::newRow("date absente") << QString() << u"01/01/2024"_s << u"< 1 j"_s;
}

void TestDureesFrise::durationYMD() {
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    QFETCH(QString, texte);
    QCOMPARE(
        ravelune::rules::durationYMD(FormatsFR::parseDateFR(debut), FormatsFR::parseDateFR(fin)),
        texte);
}

void TestDureesFrise::formatGapDur_data() {
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<QString>("court");
    QTest::addColumn<QString>("longue");

    // Calendar months from a clamped anchor, as the bonus-loss threshold counts them.
    QTest::newRow("same day") << u"14/06/2023"_s << u"14/06/2023"_s << u"0j"_s << u"0 j"_s;
    QTest::newRow("6 days") << u"14/06/2023"_s << u"20/06/2023"_s << u"6j"_s << u"6 j"_s;
    QTest::newRow("30 days, one day short of a month")
        << u"01/01/2024"_s << u"31/01/2024"_s << u"30j"_s << u"30 j"_s;
    QTest::newRow("one month") << u"14/06/2023"_s << u"14/07/2023"_s << u"1m"_s << u"1 mois"_s;
    QTest::newRow("February, 28 days")
        << u"01/02/2023"_s << u"01/03/2023"_s << u"1m"_s << u"1 mois"_s;
    QTest::newRow("31/01 to 28/02 is clamped")
        << u"31/01/2023"_s << u"28/02/2023"_s << u"1m"_s << u"1 mois"_s;
    QTest::newRow("45 days") << u"14/06/2023"_s << u"29/07/2023"_s << u"1m 15j"_s
                             << u"1 mois et 15 j"_s;
    // The anchor is 31/12 plus two months, clamped to 28/02/2025, one day before the end. Dividing
    // the 60 days by 30 would lose that day.
    QTest::newRow("60 days over two long months")
        << u"31/12/2024"_s << u"01/03/2025"_s << u"2m 1j"_s << u"2 mois et 1 j"_s;
    // The rejected figure is what 30-day months give: 1077 days are 35 times 30 plus 27. Calendar
    // months reach 20/02/2025 and leave 9 days.
    QTest::newRow("35 months 9 days, not 35m 27j")
        << u"20/03/2022"_s << u"01/03/2025"_s << u"35m 9j"_s << u"35 mois et 9 j"_s;
    QTest::newRow("30 months, not 30m 13j")
        << u"15/12/2021"_s << u"15/06/2024"_s << u"30m"_s << u"30 mois"_s;
    QTest::newRow("reversed") << u"20/06/2023"_s << u"17/06/2023"_s << u"0j"_s << u"0 j"_s;
}

void TestDureesFrise::formatGapDur() {
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    QFETCH(QString, court);
    QFETCH(QString, longue);
    const DateOpt de = FormatsFR::parseDateFR(debut);
    const DateOpt a = FormatsFR::parseDateFR(fin);
    QCOMPARE(ravelune::rules::formatGapDur(de, a), court);
    // The long text is built from the computed gap, while the short one takes the dates, so
    // comparing both in a row keeps the two paths in agreement.
    QCOMPARE(ravelune::rules::texteDureeEcart(ravelune::rules::ecartMoisJours(de, a)), longue);
    // An absent start is independent of the row's data and must give the same text as an empty
    // gap.
    QCOMPARE(ravelune::rules::formatGapDur(std::nullopt, a), u"0j"_s);
}

// A changed setting applies to the very next count, without rebuilding the service.
void TestDureesFrise::seuilLuAChaqueAppel() {
    int seuil = 15;
    // The lambda captures the variable by reference, so the assignment below is visible to the
    // service; seuil must outlive every call made through it.
    const DureesFrise durees([&seuil] { return seuil; });
    const DateOpt debut = DateCivile{2024, 1, 1};
    const DateOpt fin = DateCivile{2024, 1, 15}; // 14 remaining days
    QCOMPARE(ravelune::rules::calcMoisPleins(debut, fin, durees.reliquatJours()), 0);
    seuil = 14;
    // The extra parentheses keep the commas inside the braces from being read as macro arguments.
    // The expected values are total months, full months and remaining days: 14 days now meet the
    // threshold and make 1 month.
    QCOMPARE(ravelune::rules::calcMoisPleinsDetail(debut, fin, durees.reliquatJours()),
             (MoisPleinsDetail{1, 0, 14}));
    QCOMPARE(ravelune::rules::calcMoisPleins(debut, fin, durees.reliquatJours()), 1);
}

void TestDureesFrise::seuilHorsBornes_data() {
    QTest::addColumn<int>("fourni");
    QTest::addColumn<int>("utilise");

    // Thresholds from 1 to 30 are used as given. Anything outside falls back to 15 and is not
    // moved to the nearest bound: 31 gives 15, not 30.
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("30") << 30 << 30;
    QTest::newRow("0") << 0 << 15;
    QTest::newRow("31") << 31 << 15;
    QTest::newRow("négatif") << -4 << 15;
}

void TestDureesFrise::seuilHorsBornes() {
    QFETCH(int, fourni);
    QFETCH(int, utilise);
    QCOMPARE(DureesFrise([fourni] { return fourni; }).reliquatJours(), utilise);
    // Without a callable, the service uses the same default of 15.
    QCOMPARE(DureesFrise().reliquatJours(), 15);
}

QTEST_GUILESS_MAIN(TestDureesFrise)
#include "tst_durees_frise.moc"
