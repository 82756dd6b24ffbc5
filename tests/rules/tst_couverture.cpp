/*
 * Checks how insurance rows turn into covered months and gaps inside a window that ends on a
 * reference date, and how a gap reaching the effect date costs the bonus. Rows are written as JSON
 * text, parsed, and passed to calcTotalFrise, whose gaps then feed interruptionFinale, perteBonus
 * and perteBonusVigil. Gaps are compared as one joined text, so their order counts as much as
 * their bounds. DureesFrise is driven separately, with periods already read and a callback that
 * supplies the remainder threshold.
 */
#include "rules/Couverture.h"
#include "rules/CrmVigils.h"
#include "rules/DureesFrise.h"
#include "rules/FormatsFR.h"

#include <QStringList>
#include <QTest>

using namespace ravelune;
using namespace ravelune::rules;

namespace {

DateCivile jour(const char* texte) {
    const DateOpt date = FormatsFR::parseDateFR(QString::fromUtf8(texte));
    // qFatal ends the program, so the dereference below is reached only with a value; a typo in a
    // test date stops the run instead of passing as a wrong result.
    if (!date)
        qFatal("bad test date %s", texte);
    return *date;
}

// Only the syntax has to be right here. Valid JSON of an unexpected shape, such as an object or a
// list holding null, goes through so that calcTotalFrise itself can be tested on it.
Json lignes(const char* json) {
    const std::optional<Json> valeur = parseJson(json);
    if (!valeur)
        qFatal("bad test JSON %s", json);
    return *valeur;
}

// "14/06/2023>20/06/2023 31/12/2024>01/03/2025"
QString texteGaps(const std::vector<Gap>& gaps) {
    // Gaps keep the order in which they were returned, and no gap at all gives an empty text,
    // which is what rows expecting no gap compare with.
    QStringList textes;
    for (const Gap& gap : gaps)
        textes.append(FormatsFR::formatDateFR(gap.debut) + u'>' + FormatsFR::formatDateFR(gap.fin));
    return textes.join(u' ');
}

// The rows of the worked examples, all in the stored shape.
const char* const kLignesA =
    R"([{"type":"auto","debut":"15/01/2021","fin":"14/06/2023","indicatif":"","echeance":"","immat":""},
        {"type":"auto","debut":"20/06/2023","fin":"31/12/2024","indicatif":"","echeance":"","immat":""}])";
// Holds three joins at once: the first two rows follow day after day, the moto row overlaps the
// second, and the last row stands apart after a real gap.
const char* const kLignesB = R"([{"type":"auto","debut":"01/01/2022","fin":"31/12/2022"},
        {"type":"auto","debut":"01/01/2023","fin":"30/06/2023"},
        {"type":"moto","debut":"15/03/2023","fin":"15/09/2023"},
        {"type":"auto","debut":"01/12/2023","fin":"31/12/2024"}])";

} // namespace

// Qt Test runs each _data slot first, then calls the slot of the same name once per row with that
// row's values. The pairing is by name alone, so both must be renamed together.
class TestCouverture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void totalFrise_data();
    void totalFrise();
    void perteBonus_data();
    void perteBonus();
    void interruptionFinaleSeulementEnFin();
    void serviceSuitLeReglage();
};

// With the reference 01/03/2025 and 36 months the window starts on 01/03/2022. Full months and
// leftover days are expected separately because the total is derived from both: full months plus
// whatever the summed leftover days grant.
void TestCouverture::totalFrise_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("filtre");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("mois");
    QTest::addColumn<int>("reliquat");
    QTest::addColumn<int>("pleins");
    QTest::addColumn<int>("joursR");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("gaps");

    const QString r = QStringLiteral("01/03/2025");
    const QString auto_ = QStringLiteral("auto");
    // From 01/03/2022 to 14/06/2023 is 15 months and 13 days, from 20/06/2023 to 31/12/2024 is 18
    // months and 11 days. The sum is 33 months and 24 days; 24 reaches the threshold of 15 and
    // adds one month, though neither 13 nor 11 would alone.
    QTest::newRow("A: remainder summed over stretches")
        << QString::fromUtf8(kLignesA) << QString() << r << 36 << 15 << 33 << 24 << 34
        << QStringLiteral("14/06/2023>20/06/2023 31/12/2024>01/03/2025");
    // The first three rows merge into 01/03/2022 to 15/09/2023, 18 months and 14 days. The last
    // gives 12 months and 30 days, so 30 months and 44 days; the 29 days beyond the threshold do
    // not fill another 30, and only one month is added.
    QTest::newRow("B: no filter, day after day and overlap merge")
        << QString::fromUtf8(kLignesB) << QString() << r << 36 << 15 << 30 << 44 << 31
        << QStringLiteral("15/09/2023>01/12/2023 31/12/2024>01/03/2025");
    // Without the moto row the first stretch stops on 30/06/2023: 15 months and 29 days, plus 12
    // months and 30 days. Of the 59 days, 15 grant one month and the other 44 hold one more block
    // of 30, hence 27 + 2 = 29.
    QTest::newRow("B: auto filter, 59 days grant two months")
        << QString::fromUtf8(kLignesB) << auto_ << r << 36 << 15 << 27 << 59 << 29
        << QStringLiteral("30/06/2023>01/12/2023 31/12/2024>01/03/2025");
    QTest::newRow("B: moto filter")
        << QString::fromUtf8(kLignesB) << QStringLiteral("moto") << r << 36 << 15 << 6 << 0 << 6
        << QStringLiteral("01/03/2022>15/03/2023 15/09/2023>01/03/2025");
    // When no row reaches into the window the gap list is empty, not one gap as long as the
    // window. Full cover gives an empty list too, so only the month counts tell the two apart.
    QTest::newRow("C: row ended before the window")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2020","fin":"15/01/2022"}])")
        << QString() << r << 36 << 15 << 0 << 0 << 0 << QString();
    QTest::newRow("C: row straddling the window start")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2020","fin":"20/03/2022"}])")
        << QString() << r << 36 << 15 << 0 << 19 << 1 << QStringLiteral("20/03/2022>01/03/2025");
    // The later row comes first, so the result must not depend on the stored order. Cover ending
    // on 31/12 and resuming on 01/01 is one stretch: 23 months and 30 days up to 31/12/2024.
    QTest::newRow("one year apart by a day merges")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2024","fin":"31/12/2024"},
                              {"type":"auto","debut":"01/01/2023","fin":"31/12/2023"}])")
        << QString() << r << 36 << 15 << 23 << 30 << 24
        << QStringLiteral("01/03/2022>01/01/2023 31/12/2024>01/03/2025");
    // Only 31/12/2023 is uncovered, and that is enough to split the stretch. The gap is bounded by
    // the covered days on either side, not by the uncovered day itself.
    QTest::newRow("a missing day leaves a gap")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2023","fin":"30/12/2023"},
                              {"type":"auto","debut":"01/01/2024","fin":"01/03/2025"}])")
        << QString() << r << 36 << 15 << 25 << 29 << 26
        << QStringLiteral("01/03/2022>01/01/2023 30/12/2023>01/01/2024");
    // One day short of the reference still leaves a final gap, even though 35 months and 27 days
    // round up to a total of 36.
    QTest::newRow("cover ending the day before the reference")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2020","fin":"28/02/2025"}])")
        << QString() << r << 36 << 15 << 35 << 27 << 36 << QStringLiteral("28/02/2025>01/03/2025");
    QTest::newRow("window start is not tolerant either")
        << QStringLiteral(R"([{"type":"auto","debut":"02/03/2022","fin":"01/03/2025"}])")
        << QString() << r << 36 << 15 << 35 << 27 << 36 << QStringLiteral("01/03/2022>02/03/2022");
    QTest::newRow("full window")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2010","fin":"01/01/2030"}])")
        << QString() << r << 36 << 15 << 36 << 0 << 36 << QString();
    // Clipped to the window this row has no length left, so it counts as unusable and leaves no
    // gap either. The same holds for a row ending exactly on the window start.
    QTest::newRow("starts on the reference date")
        << QStringLiteral(R"([{"type":"auto","debut":"01/03/2025","fin":"01/03/2026"}])")
        << QString() << r << 36 << 15 << 0 << 0 << 0 << QString();
    QTest::newRow("ends on the window start")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2022","fin":"01/03/2022"}])")
        << QString() << r << 36 << 15 << 0 << 0 << 0 << QString();
    // One bad row must not spoil the rest: 31/04 does not exist, the second row runs backwards,
    // the third has no start, the fourth stores a number instead of text, and three entries are
    // not objects. The last row alone counts, for three months.
    QTest::newRow("unreadable, reversed, empty and wrong-type rows are left out")
        << QStringLiteral(R"([{"type":"auto","debut":"31/04/2023","fin":"01/01/2024"},
                              {"type":"auto","debut":"01/06/2024","fin":"01/01/2024"},
                              {"type":"auto","debut":"","fin":"01/01/2024"},
                              {"type":"auto","debut":20230101,"fin":"01/01/2024"},
                              null, 7, "01/01/2023",
                              {"type":"auto","debut":"01/07/2024","fin":"01/10/2024"}])")
        << QString() << r << 36 << 15 << 3 << 0 << 3
        << QStringLiteral("01/03/2022>01/07/2024 01/10/2024>01/03/2025");
    QTest::newRow("filter drops rows without type")
        << QStringLiteral(R"([{"debut":"01/07/2024","fin":"01/10/2024"}])") << auto_ << r << 36
        << 15 << 0 << 0 << 0 << QString();
    QTest::newRow("not a list") << QStringLiteral(R"({"debut":"01/07/2024"})") << QString() << r
                                << 36 << 15 << 0 << 0 << 0 << QString();
    // The row lasts 14 days, from the 1st to the 15th, so a threshold of 14 is met exactly:
    // reaching it is enough.
    QTest::newRow("threshold 14 grants the month")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2024","fin":"15/01/2024"}])")
        << QString() << r << 36 << 14 << 0 << 14 << 1
        << QStringLiteral("01/03/2022>01/01/2024 15/01/2024>01/03/2025");
    // One month before 31/03/2025 would be 31/02, whose excess days carry over to 03/03/2025. From
    // there to 31/03 is 28 days and no full month, which grants one month.
    QTest::newRow("rolled-over window start (31/03 back one month)")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2025","fin":"31/03/2025"}])")
        << QString() << QStringLiteral("31/03/2025") << 1 << 15 << 0 << 28 << 1 << QString();
}

void TestCouverture::totalFrise() {
    QFETCH(QString, json);
    QFETCH(QString, filtre);
    QFETCH(QString, reference);
    QFETCH(int, mois);
    QFETCH(int, reliquat);
    QFETCH(int, pleins);
    QFETCH(int, joursR);
    QFETCH(int, total);
    QFETCH(QString, gaps);

    // The filter and window vary by row; an empty filter keeps rows of every type.
    const Couverture c =
        calcTotalFrise(lignes(json.toUtf8().constData()), jour(reference.toUtf8().constData()),
                       filtre, mois, reliquat);
    QCOMPARE(c.pleins, pleins);
    QCOMPARE(c.joursR, joursR);
    QCOMPARE(c.total, total);
    QCOMPARE(texteGaps(c.gaps), gaps);
}

// An empty titre means that no loss is expected; otherwise it is the exact text of the notice.
void TestCouverture::perteBonus_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("fenetre");
    QTest::addColumn<QString>("declare");
    QTest::addColumn<int>("seuil");
    QTest::addColumn<QString>("titre");

    const QString c2 =
        QStringLiteral(R"([{"type":"auto","debut":"01/01/2020","fin":"20/03/2022"}])");
    // The last cover ends on 20/03/2022; 35 months lead to 20/02/2025 and 9 days more to the
    // effect date. The stored dates and the declared coefficient both reappear in the text.
    QTest::newRow("C: bonus lost")
        << c2 << 36 << QStringLiteral("0,64") << 24
        << QStringLiteral("CRM déclaré 0,64 : interruption d'assurance du 20/03/2022 au "
                          "01/03/2025 (35 mois et 9 j), soit plus de 24 mois jusqu'à la date "
                          "d'effet → perte du bonus, coefficient ramené à 1,00.");
    QTest::newRow("C: no interval, no loss")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2020","fin":"15/01/2022"}])") << 36
        << QStringLiteral("0,64") << 24 << QString();
    QTest::newRow("no usable row, no loss")
        << QStringLiteral("[]") << 36 << QStringLiteral("0.50") << 24 << QString();
    const QString exact =
        QStringLiteral(R"([{"type":"auto","debut":"01/01/2021","fin":"01/03/2023"}])");
    // The gap runs from 01/03/2023 to 01/03/2025, and the loss needs more than the threshold, not
    // the threshold itself. Ending the cover one day earlier tips it over.
    QTest::newRow("exactly 24 months") << exact << 36 << QStringLiteral("0.50") << 24 << QString();
    QTest::newRow("24 months and a day")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2021","fin":"28/02/2023"}])") << 36
        << QStringLiteral("0.50") << 24
        << QStringLiteral("CRM déclaré 0,50 : interruption d'assurance du 28/02/2023 au "
                          "01/03/2025 (24 mois et 1 j), soit plus de 24 mois jusqu'à la date "
                          "d'effet → perte du bonus, coefficient ramené à 1,00.");
    // The same 24 months exceed a threshold of 23. With no leftover days the text drops the day
    // part instead of printing zero days.
    QTest::newRow("whole months only")
        << exact << 36 << QStringLiteral("0.99") << 23
        << QStringLiteral("CRM déclaré 0,99 : interruption d'assurance du 01/03/2023 au "
                          "01/03/2025 (24 mois), soit plus de 23 mois jusqu'à la date d'effet → "
                          "perte du bonus, coefficient ramené à 1,00.");
    // A declared coefficient of 1 or more has nothing to lose, however long the gap.
    QTest::newRow("1 has no bonus") << c2 << 36 << QStringLiteral("1") << 24 << QString();
    QTest::newRow("1,00 has no bonus") << c2 << 36 << QStringLiteral("1,00") << 24 << QString();
    QTest::newRow("malus") << c2 << 36 << QStringLiteral("1.2") << 24 << QString();
    QTest::newRow("empty") << c2 << 36 << QString() << 24 << QString();
    QTest::newRow("not a number") << c2 << 36 << QStringLiteral("bonus") << 24 << QString();
    // A threshold of zero switches the rule off; it does not make every gap a loss.
    QTest::newRow("threshold 0") << c2 << 36 << QStringLiteral("0.64") << 0 << QString();
    // A window of 24 months starts on 01/03/2023, so once cover reaches 02/03/2023 the final gap
    // is shorter than the threshold. The window passed in therefore limits which losses can be
    // found.
    QTest::newRow("motorcycle window never exceeds 24 months")
        << QStringLiteral(R"([{"type":"auto","debut":"01/01/2020","fin":"02/03/2023"}])") << 24
        << QStringLiteral("0.50") << 24 << QString();
}

void TestCouverture::perteBonus() {
    QFETCH(QString, json);
    QFETCH(int, fenetre);
    QFETCH(QString, declare);
    QFETCH(int, seuil);
    QFETCH(QString, titre);

    const DateCivile effet = jour("01/03/2025");
    const Couverture c = calcTotalFrise(lignes(json.toUtf8().constData()), effet, {}, fenetre, 15);
    const std::optional<Vigil> vigil = CrmControles::perteBonusVigil(declare, c.gaps, effet, seuil);
    QCOMPARE(vigil.has_value(), !titre.isEmpty());
    // The rules:: prefix is needed because the test slot perteBonus hides the free function of
    // that name inside the class.
    QCOMPARE(rules::perteBonus(declare, c.gaps, effet, seuil).has_value(), !titre.isEmpty());
    if (vigil) {
        QCOMPARE(vigil->level, VigilLevel::Red);
        QCOMPARE(vigil->title, titre);
    }
    // Without an effect date there is nothing to lose.
    QVERIFY(!rules::perteBonus(declare, c.gaps, std::nullopt, seuil));
}

void TestCouverture::interruptionFinaleSeulementEnFin() {
    const Couverture c = calcTotalFrise(lignes(kLignesA), jour("01/03/2025"), {}, 36, 15);
    // Two gaps come back for these rows, but only the one that ends on the given date is final.
    // Asking for 28/02/2025 finds nothing, although the last gap covers that day.
    const std::optional<Gap> finale = interruptionFinale(c.gaps, jour("01/03/2025"));
    QVERIFY(finale);
    QCOMPARE(*finale, (Gap{jour("31/12/2024"), jour("01/03/2025")}));
    QVERIFY(!interruptionFinale(c.gaps, jour("28/02/2025")));

    // Gaps built by hand reach beyond what a window would allow. From 15/03/2020, 26 months lead
    // to 15/05/2022 and 5 days more to the 20th.
    const std::vector<Gap> longue{{jour("15/03/2020"), jour("20/05/2022")}};
    const std::optional<PerteBonus> perte =
        rules::perteBonus(u"0,5", longue, jour("20/05/2022"), 24);
    QVERIFY(perte);
    QCOMPARE(perte->declare, 0.5);
    QCOMPARE(perte->mois, 26);
    QCOMPARE(perte->jours, 5);
    QCOMPARE(perte->seuilMois, 24);
}

// The duration service reads the remainder threshold at every call.
void TestCouverture::serviceSuitLeReglage() {
    int reliquat = 15;
    // The lambda captures reliquat by reference, so assigning to it changes the next call without
    // rebuilding the service. The variable is declared first and thus outlives it.
    const DureesFrise durees([&] { return reliquat; });
    const Json rows = lignes(R"([{"type":"auto","debut":"01/01/2024","fin":"15/01/2024"}])");
    const DateCivile effet = jour("01/03/2025");
    const std::vector<Periode> lues = readPeriodes(rows).value();
    QCOMPARE(durees.calcTotalFrise(lues, effet, {}, 36).total, 0);
    reliquat = 14;
    QCOMPARE(durees.calcTotalFrise(lues, effet, {}, 36).total, 1);
    reliquat = 0; // outside 1-30: the default
    QCOMPARE(durees.calcTotalFrise(lues, effet, {}, 36).total, 0);
    // One day now grants a month, yet the moto filter still gives zero because it removes the row
    // before any days are counted.
    reliquat = 1;
    QCOMPARE(durees.calcTotalFrise(lues, effet, u"moto", 36).total, 0);
    QCOMPARE(durees.calcTotalFrise(lues, effet, u"auto", 36).total, 1);
}

// Runs the tests without creating an application object. The moc include below is needed because a
// Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestCouverture)
#include "tst_couverture.moc"
