/*
 * Checks, one printed text at a time, the functions that turn insurers' wording into normalised
 * values. Tables pair a printed text with the expected reading, and an empty expectation means
 * that nothing may be read. Except for names, the text goes through values::fold() before the
 * reader sees it, so these tests cover folding and reading together. A reader's "nothing found" is
 * turned into an empty string for the comparison.
 */
#include "releve/TextValues.h"

#include <QTest>

using namespace ravelune::releve;

// The readers of printed values: every shape insurers print, and what must not be read.
class TestReleveValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dates_data();
    void dates();
    void anniversaries_data();
    void anniversaries();
    void coefficients_data();
    void coefficients();
    void plates_data();
    void plates();
    void natures_data();
    void natures();
    void responsibilities_data();
    void responsibilities();
    void personNames_data();
    void personNames();
};

void TestReleveValues::dates_data() {
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("read");
    QTest::newRow("slashes") << "12/04/2022"
                             << "12/04/2022";
    // Two-digit years go to either century: 22 becomes 2022 here, while 67 below becomes 1967.
    QTest::newRow("points, two-digit year") << "12.04.22"
                                            << "12/04/2022";
    QTest::newRow("dashes") << "12-04-2022"
                            << "12/04/2022";
    QTest::newRow("iso") << "2022-04-12"
                         << "12/04/2022";
    QTest::newRow("words, first") << "1er avril 2016"
                                  << "01/04/2016";
    QTest::newRow("words") << "le 12 avril 2022"
                           << "12/04/2022";
    QTest::newRow("words, accents") << "3 février 2021"
                                    << "03/02/2021";
    QTest::newRow("abbreviated month") << "15 déc. 2019"
                                       << "15/12/2019";
    QTest::newRow("old two-digit year") << "né le 05/07/67"
                                        << "05/07/1967";
    QTest::newRow("in a sentence") << "Établi le 20/06/2024 à Niort"
                                   << "20/06/2024";
    // An impossible day is refused outright, not carried over into March.
    QTest::newRow("no such day") << "31/02/2022"
                                 << "";
    // Day and month without a year are left to the anniversary reader, which accepts this same
    // text.
    QTest::newRow("an anniversary is no date") << "01/06"
                                               << "";
    QTest::newRow("an amount is no date") << "4 126,69 €"
                                          << "";
    QTest::newRow("a page number is no date") << "page 1/2"
                                              << "";
}

void TestReleveValues::dates() {
    QFETCH(QString, printed);
    QFETCH(QString, read);
    // The result is optional and carries the date as a member, so it is tested before formatDate()
    // is called on it.
    const auto found = values::findDate(values::fold(printed));
    QCOMPARE(found ? values::formatDate(found->date) : QString(), read);
}

void TestReleveValues::anniversaries_data() {
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("read");
    QTest::newRow("day and month") << "01/06"
                                   << "01/06";
    // Day and month are padded to two digits.
    QTest::newRow("points") << "5.9"
                            << "05/09";
    QTest::newRow("words") << "1er juin"
                           << "01/06";
    // A full date is accepted too, and its year dropped.
    QTest::newRow("full date") << "04/04/2022"
                               << "04/04";
    // The parts aren't swapped to make sense of it: the order is day, then month.
    QTest::newRow("no month 13") << "01/13"
                                 << "";
}

void TestReleveValues::anniversaries() {
    QFETCH(QString, printed);
    QFETCH(QString, read);
    QCOMPARE(values::anniversary(values::fold(printed)).value_or(QString()), read);
}

void TestReleveValues::coefficients_data() {
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("read");
    QTest::newRow("comma") << "0,68"
                           << "0.68";
    QTest::newRow("point") << "0.68"
                           << "0.68";
    // A bare percentage is divided by 100, while one after "bonus" is taken off 1. So 68 % and
    // "bonus de 32 %" both give 0.68, and "malus de 25 %" gives 1 + 0.25 = 1.25.
    QTest::newRow("percent") << "68 %"
                             << "0.68";
    QTest::newRow("above one") << "106 %"
                               << "1.06";
    QTest::newRow("bonus") << "bonus de 32 %"
                           << "0.68";
    QTest::newRow("malus") << "malus de 25 %"
                           << "1.25";
    // The number of years after the percentage must not disturb the result, 1 − 0.50.
    QTest::newRow("floor held for years") << "bonus 50 % depuis 7 ans"
                                          << "0.50";
    // "Bonus-malus" is a label and not a direction, so 106 % stands for 1.06. Treating it as a
    // malus would give 2.06.
    QTest::newRow("bonus-malus label then percent") << "Bonus-malus : 106 %"
                                                    << "1.06";
    // 0,35 lies under the floor of 0,50, and 4,10 below lies over the ceiling of 3,50; such
    // numbers are dropped, not clamped to the limit.
    QTest::newRow("below the floor") << "0,35"
                                     << "";
    QTest::newRow("above the ceiling") << "4,10"
                                       << "";
    QTest::newRow("an amount") << "50,00 €"
                               << "";
}

void TestReleveValues::coefficients() {
    QFETCH(QString, printed);
    QFETCH(QString, read);
    const auto found = values::findCoefficient(values::fold(printed));
    QCOMPARE(found ? found->value : QString(), read);
}

void TestReleveValues::plates_data() {
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("read");
    QTest::newRow("dashes") << "AB-123-CD"
                            << "AB-123-CD";
    QTest::newRow("spaces") << "AB 123 CD"
                            << "AB-123-CD";
    QTest::newRow("joined") << "ab123cd"
                            << "AB-123-CD";
    // The older format keeps its spaces, whereas the newer one is rewritten with dashes and
    // capitals.
    QTest::newRow("before 2009") << "1234 AB 75"
                                 << "1234 AB 75";
    // A word followed by a number must not pass for a plate.
    QTest::newRow("no plate") << "Peugeot 307"
                              << "";
}

void TestReleveValues::plates() {
    QFETCH(QString, printed);
    QFETCH(QString, read);
    const auto found = values::findPlate(values::fold(printed));
    QCOMPARE(found ? found->plate : QString(), read);
}

void TestReleveValues::natures_data() {
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("type");
    QTest::newRow("bris") << "Bris de glaces"
                          << "Bris de glace";
    QTest::newRow("pare-brise") << "Remplacement pare-brise"
                                << "Bris de glace";
    // Natural events and vandalism share the type Autres, so that type is a real answer here and
    // not a fallback: "Assemblée générale" below gives nothing.
    QTest::newRow("catnat") << "Catastrophe naturelle"
                            << "Autres";
    QTest::newRow("vandalisme") << "Vandalisme"
                                << "Autres";
    QTest::newRow("grêle") << "Grêle"
                           << "Autres";
    QTest::newRow("tempête") << "Tempête"
                             << "Autres";
    QTest::newRow("collision") << "Collision avec un tiers"
                               << "Matériel";
    QTest::newRow("accrochage") << "Accrochage – dégâts matériels"
                                << "Matériel";
    QTest::newRow("rc matérielle") << "RC matérielle"
                                   << "Matériel";
    QTest::newRow("blessé") << "Accident avec blessé"
                            << "Corporel";
    QTest::newRow("incendie") << "Incendie du véhicule"
                              << "Incendie";
    QTest::newRow("vol") << "Vol du véhicule"
                         << "Vol";
    // The text also contains "vol", so the attempt has to take precedence over plain theft, or it
    // would come back as "Vol".
    QTest::newRow("tentative") << "Tentative de vol"
                               << "Tentative de vol";
    QTest::newRow("unknown") << "Assemblée générale"
                             << "";
}

void TestReleveValues::natures() {
    QFETCH(QString, printed);
    QFETCH(QString, type);
    QCOMPARE(values::claimType(values::fold(printed)).value_or(QString()), type);
}

void TestReleveValues::responsibilities_data() {
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("read");
    QTest::newRow("responsable") << "Responsable"
                                 << "100%";
    QTest::newRow("100 %") << "100 %"
                           << "100%";
    // "Responsable" is part of this text and of "Partiellement responsable", so the qualifier has
    // to win over the bare word, which alone means 100 %.
    QTest::newRow("non responsable") << "Non responsable"
                                     << "0%";
    QTest::newRow("0 %") << "0 %"
                         << "0%";
    QTest::newRow("partielle") << "Partiellement responsable"
                               << "50%";
    QTest::newRow("50 %") << "50 %"
                          << "50%";
    // A dash means that no share is printed, which is kept apart from 0 %.
    QTest::newRow("nothing") << "—"
                             << "";
}

void TestReleveValues::responsibilities() {
    QFETCH(QString, printed);
    QFETCH(QString, read);
    QCOMPARE(values::responsibility(values::fold(printed)).value_or(QString()), read);
}

// A recogniser leaves marks around a name; a text layer's name comes through as printed.
void TestReleveValues::personNames_data() {
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("read");
    QTest::newRow("as printed") << "LEROUXEL Claire"
                                << "LEROUXEL Claire";
    // Hyphens and apostrophes inside a word belong to the name; marks standing alone or after the
    // last word go.
    QTest::newRow("compound names kept") << "MOREL-DUVAL Coralie d'Anjou"
                                         << "MOREL-DUVAL Coralie d'Anjou";
    QTest::newRow("a trailing colon") << "KERVAREC Olivier :"
                                      << "KERVAREC Olivier";
    // Taking out the quote alone would leave two spaces; a single one is expected.
    QTest::newRow("a lone quote between words") << "OLLIVIER ‘ Noémie"
                                                << "OLLIVIER Noémie";
    QTest::newRow("a full stop after the name") << "LE GOFF Léa."
                                                << "LE GOFF Léa";
    QTest::newRow("nothing but marks") << "- : ‘"
                                       << "";
}

void TestReleveValues::personNames() {
    QFETCH(QString, printed);
    QFETCH(QString, read);
    // The raw text is passed, without fold(): the capitals and accents of the name have to survive
    // as printed.
    QCOMPARE(values::personName(printed), read);
}

QTEST_GUILESS_MAIN(TestReleveValues)
#include "tst_releve_values.moc"
