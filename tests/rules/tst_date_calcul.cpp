/*
 * Checks the rules library's date arithmetic with Qt Test, using tables of dates written as
 * dd/mm/yyyy text. Each table function named with the suffix _data fills the rows that its
 * namesake then receives one at a time through QFETCH, so the two names, the column names and the
 * column types must match. Text goes in through dateFrom and mostly comes back through toText, so
 * parsing and formatting take part in these results too. The tables pin down two different month
 * rules, one that rolls surplus days into the next month and one that clamps to the month's end.
 * They also cover the counting of months, birthdays and licence years built on dates.
 */
#include "rules/DateCalcul.h"
#include "rules/FormatsFR.h"

#include <QDate>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune::rules;

namespace {

// An unreadable text yields a default DateCivile instead of an error, so a typo in a row shows up
// as a wrong result and not as a parsing failure. Tests that need an absent date call parseDateFR
// directly and pass on the optional.
DateCivile dateFrom(const QString& texte) {
    return FormatsFR::parseDateFR(texte).value_or(DateCivile{});
}

QString toText(DateCivile date) {
    return FormatsFR::formatDateFR(date);
}

} // namespace

// Month arithmetic on calendar days: roll-over, clamping, anniversaries.
class TestDateCalcul : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numeroJourSuitLeCalendrier();
    void dateRoulee_data();
    void dateRoulee();
    void moisReliquat_data();
    void moisReliquat();
    void ajouterMois_data();
    void ajouterMois();
    void reculerMois_data();
    void reculerMois();
    void ecartMoisJours_data();
    void ecartMoisJours();
    void completeYears_data();
    void completeYears();
    void anneeDePermis_data();
    void anneeDePermis();
};

// Day numbers agree with Qt's calendar, day by day, over four centuries and beyond.
void TestDateCalcul::numeroJourSuitLeCalendrier() {
    // Day number 0 is 1 January 1970, so earlier dates must give negative numbers.
    const QDate origine(1970, 1, 1);
    // The range takes in 1600, 2000 and 2400, which are leap years, and 1700, 1800, 1900, 2100,
    // 2200 and 2300, which are not, so the century rule is exercised both ways and on both sides
    // of day 0.
    for (QDate q(1600, 1, 1); q <= QDate(2400, 12, 31); q = q.addDays(1)) {
        const DateCivile date{q.year(), q.month(), q.day()};
        const std::int64_t n = numeroJour(date);
        QCOMPARE(n, origine.daysTo(q));
        // The way back is checked as well, since a number that is right on its own does not prove
        // that the inverse conversion is.
        QCOMPARE(depuisNumeroJour(n), date);
    }
    // Clocks in France moved forward on 31 March 2024, so only 47 hours separate the two
    // midnights; dividing elapsed hours by 24 would give 1.
    QCOMPARE(joursEntre(dateFrom(u"30/03/2024"_s), dateFrom(u"01/04/2024"_s)),
             2); // daylight-saving night
}

void TestDateCalcul::dateRoulee_data() {
    QTest::addColumn<int>("annee");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("jour");
    QTest::addColumn<QString>("attendu");

    // Surplus days spill over: February 2023 has 28 days, so day 31 lies 3 days past its end and
    // becomes 3 March.
    QTest::newRow("31 février commun") << 2023 << 2 << 31 << u"03/03/2023"_s;
    QTest::newRow("30 février bissextile") << 2024 << 2 << 30 << u"01/03/2024"_s;
    QTest::newRow("mois 14") << 2024 << 14 << 1 << u"01/02/2025"_s;
    QTest::newRow("mois 0") << 2024 << 0 << 15 << u"15/12/2023"_s;
    // Months outside 1 to 12 carry into the year: month 0 of 2024 is December 2023, -11 is January
    // 2023, and -35 is January 2021.
    QTest::newRow("mois -35") << 2024 << -35 << 31 << u"31/01/2021"_s;
    // Both corrections apply, month first: -34 is February 2021, whose day 31 then rolls to 3
    // March.
    QTest::newRow("31 du mois -34") << 2024 << -34 << 31 << u"03/03/2021"_s;
}

void TestDateCalcul::dateRoulee() {
    QFETCH(int, annee);
    QFETCH(int, mois);
    QFETCH(int, jour);
    QFETCH(QString, attendu);
    // The qualified name is required here and in the tests below, because inside the slot the
    // plain name would find the slot itself.
    QCOMPARE(toText(ravelune::rules::dateRoulee(annee, mois, jour)), attendu);
}

void TestDateCalcul::moisReliquat_data() {
    QTest::addColumn<int>("jours");
    QTest::addColumn<int>("seuil");
    QTest::addColumn<int>("attendu");

    QTest::newRow("0 j / 15") << 0 << 15 << 0;
    QTest::newRow("14 j / 15") << 14 << 15 << 0;
    // The first extra month is earned on reaching the threshold, and each further one takes 30
    // more days. With a threshold of 15, 44 days still give 1, 45 give 2 and 75 give 3.
    QTest::newRow("15 j / 15") << 15 << 15 << 1;
    QTest::newRow("44 j / 15") << 44 << 15 << 1;
    QTest::newRow("45 j / 15") << 45 << 15 << 2;
    QTest::newRow("74 j / 15") << 74 << 15 << 2;
    QTest::newRow("75 j / 15") << 75 << 15 << 3;
    QTest::newRow("104 j / 15") << 104 << 15 << 3;
    QTest::newRow("0 j / 1") << 0 << 1 << 0;
    QTest::newRow("1 j / 1") << 1 << 1 << 1;
    // The step stays 30 days whatever the threshold: from 1 day on the count is 1, and it reaches
    // 2 at 1 + 30 = 31 days.
    QTest::newRow("31 j / 1") << 31 << 1 << 2;
    QTest::newRow("29 j / 30") << 29 << 30 << 0;
    QTest::newRow("30 j / 30") << 30 << 30 << 1;
    QTest::newRow("59 j / 30") << 59 << 30 << 1;
    QTest::newRow("60 j / 30") << 60 << 30 << 2;
}

void TestDateCalcul::moisReliquat() {
    QFETCH(int, jours);
    QFETCH(int, seuil);
    QFETCH(int, attendu);
    QCOMPARE(ravelune::rules::moisReliquat(jours, seuil), attendu);
}

void TestDateCalcul::ajouterMois_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("mois");
    QTest::addColumn<QString>("attendu");

    // Here the day is clamped to the end of the target month, not rolled over: 31 January plus one
    // month stops at 28 February.
    QTest::newRow("31/01 + 1") << u"31/01/2023"_s << 1 << u"28/02/2023"_s;
    QTest::newRow("29/02 + 12") << u"29/02/2024"_s << 12 << u"28/02/2025"_s;
    QTest::newRow("31/03 - 1 bissextile") << u"31/03/2024"_s << -1 << u"29/02/2024"_s;
    QTest::newRow("15/07 - 2") << u"15/07/2023"_s << -2 << u"15/05/2023"_s;
    QTest::newRow("passage d'année") << u"30/11/2023"_s << 3 << u"29/02/2024"_s;
    // Negative counts clamp too: 15 months before May 2024 is February 2023, so day 31 becomes 28.
    QTest::newRow("recul d'année") << u"31/05/2024"_s << -15 << u"28/02/2023"_s;
    QTest::newRow("zéro") << u"31/01/2023"_s << 0 << u"31/01/2023"_s;
    QTest::newRow("24 mois") << u"20/03/2022"_s << 24 << u"20/03/2024"_s;
}

void TestDateCalcul::ajouterMois() {
    QFETCH(QString, date);
    QFETCH(int, mois);
    QFETCH(QString, attendu);
    QCOMPARE(toText(ravelune::rules::ajouterMois(dateFrom(date), mois)), attendu);
}

void TestDateCalcul::reculerMois_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("mois");
    QTest::addColumn<QString>("attendu");

    // The count is positive but goes backwards, and the day rolls instead of clamping. One month
    // before 31/03/2025 is 31 February, hence 3 March, whereas ajouterMois with -1 would stop at
    // the end of February.
    QTest::newRow("31/03 - 1 roule") << u"31/03/2025"_s << 1 << u"03/03/2025"_s;
    QTest::newRow("29/02 - 36") << u"29/02/2024"_s << 36 << u"01/03/2021"_s;
    QTest::newRow("31/12 - 36") << u"31/12/2024"_s << 36 << u"31/12/2021"_s;
    QTest::newRow("01/03 - 36") << u"01/03/2025"_s << 36 << u"01/03/2022"_s;
    QTest::newRow("31/08 - 24 moto") << u"31/08/2025"_s << 24 << u"31/08/2023"_s;
    QTest::newRow("30/05 - 3 roule") << u"30/05/2023"_s << 3 << u"02/03/2023"_s;
}

void TestDateCalcul::reculerMois() {
    QFETCH(QString, date);
    QFETCH(int, mois);
    QFETCH(QString, attendu);
    QCOMPARE(toText(ravelune::rules::reculerMois(dateFrom(date), mois)), attendu);
}

void TestDateCalcul::ecartMoisJours_data() {
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("jours");

    // The month is complete once the clamped anchor is reached: 31/01 plus one month is 28/02,
    // leaving no days. A day earlier, the whole gap stays in days, 27.
    QTest::newRow("ancre bornée") << u"31/01/2023"_s << u"28/02/2023"_s << 1 << 0;
    QTest::newRow("avant l'ancre bornée") << u"31/01/2023"_s << u"27/02/2023"_s << 0 << 27;
    QTest::newRow("26 mois 5 j") << u"15/03/2020"_s << u"20/05/2022"_s << 26 << 5;
    // 20/03/2022 plus 35 months is 20/02/2025, and 9 days remain up to 1 March.
    QTest::newRow("interruption finale") << u"20/03/2022"_s << u"01/03/2025"_s << 35 << 9;
    QTest::newRow("dates égales") << u"10/05/2024"_s << u"10/05/2024"_s << 0 << 0;
    QTest::newRow("dates inversées") << u"10/05/2024"_s << u"09/05/2024"_s << 0 << 0;
    // April has no 31st, so the end date parses to nothing and the gap is zero, as for reversed
    // dates.
    QTest::newRow("fin illisible") << u"10/05/2024"_s << u"31/04/2025"_s << 0 << 0;
}

void TestDateCalcul::ecartMoisJours() {
    QFETCH(QString, debut);
    QFETCH(QString, fin);
    QFETCH(int, mois);
    QFETCH(int, jours);
    const MoisJours ecart =
        ravelune::rules::ecartMoisJours(FormatsFR::parseDateFR(debut), FormatsFR::parseDateFR(fin));
    QCOMPARE(ecart.mois, mois);
    QCOMPARE(ecart.jours, jours);
}

void TestDateCalcul::completeYears_data() {
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("a");
    QTest::addColumn<int>("annees");

    // Someone starting on 29 February completes a year on 1 March in common years, so 28/02/2023
    // still counts 2. In a leap year the 29th itself counts.
    QTest::newRow("29/02 veille du 1er mars") << u"29/02/2020"_s << u"28/02/2023"_s << 2;
    QTest::newRow("29/02 au 1er mars") << u"29/02/2020"_s << u"01/03/2023"_s << 3;
    QTest::newRow("29/02 en bissextile") << u"29/02/2020"_s << u"29/02/2024"_s << 4;
    QTest::newRow("veille d'anniversaire") << u"15/06/2015"_s << u"14/06/2021"_s << 5;
    QTest::newRow("jour d'anniversaire") << u"15/06/2015"_s << u"15/06/2021"_s << 6;
    QTest::newRow("même jour") << u"15/06/2015"_s << u"15/06/2015"_s << 0;
    QTest::newRow("à rebours") << u"15/06/2015"_s << u"15/06/2010"_s << 0;
}

void TestDateCalcul::completeYears() {
    QFETCH(QString, de);
    QFETCH(QString, a);
    QFETCH(int, annees);
    QCOMPARE(ravelune::rules::completeYears(dateFrom(de), dateFrom(a)), annees);
}

void TestDateCalcul::anneeDePermis_data() {
    QTest::addColumn<QString>("permis");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("derniere");
    QTest::addColumn<int>("annee");

    // Licence years start at 1, and an anniversary still belongs to the year it closes: 15/06/2021
    // is in year 6, the next day in year 7.
    QTest::newRow("6e anniversaire inclus") << u"15/06/2015"_s << u"15/06/2021"_s << 10 << 6;
    QTest::newRow("lendemain du 6e") << u"15/06/2015"_s << u"16/06/2021"_s << 10 << 7;
    QTest::newRow("dans la 7e") << u"15/06/2015"_s << u"01/09/2021"_s << 10 << 7;
    // The result is capped by the third column: year 7 becomes 6.
    QTest::newRow("limitée à la dernière") << u"15/06/2015"_s << u"01/09/2021"_s << 6 << 6;
    QTest::newRow("jour du permis") << u"15/06/2015"_s << u"15/06/2015"_s << 10 << 1;
    // A date before the licence gives 1, not zero or a negative year.
    QTest::newRow("avant le permis") << u"15/06/2015"_s << u"01/01/2014"_s << 10 << 1;
    // The first anniversary of 29/02/2020 falls on 01/03/2021, which closes year 1; year 2 begins
    // on 2 March.
    QTest::newRow("permis du 29/02") << u"29/02/2020"_s << u"01/03/2021"_s << 10 << 1;
    QTest::newRow("permis du 29/02, lendemain") << u"29/02/2020"_s << u"02/03/2021"_s << 10 << 2;
}

void TestDateCalcul::anneeDePermis() {
    QFETCH(QString, permis);
    QFETCH(QString, date);
    QFETCH(int, derniere);
    QFETCH(int, annee);
    QCOMPARE(ravelune::rules::anneeDePermis(dateFrom(permis), dateFrom(date), derniere), annee);
}

// Runs the slots without a graphical application. The moc include that follows is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDateCalcul)
#include "tst_date_calcul.moc"
