/*
 * Checks the numbers and texts shown with a coverage timeline, without building a widget. Short
 * JSON period lists go through calcTotalFigures() with an effect date, a type, a window in months,
 * a remainder threshold in days and an interruption threshold in months, and the returned
 * TotalFigures is compared field by field. reliquatText() and countStep() are called directly. One
 * group also passes the computed gaps on to the rule that words the bonus-loss warning, so that
 * badge and warning have to agree.
 */
#include "rules/CrmVigils.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "ui/timeline/FriseTotalFigures.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ravelune;
using namespace ravelune::ui::frise;

namespace {

// texte must be a readable French date, because the parse result is dereferenced directly.
rules::DateCivile jour(const char* texte) {
    return *rules::FormatsFR::parseDateFR(std::string_view(texte));
}

// The texts are copied into the JSON before the function returns, so a caller may pass pointers
// into temporaries that live until the end of its statement.
Json lignes(std::initializer_list<std::pair<const char*, const char*>> periodes) {
    Json rows = Json::array();
    for (const auto& [debut, fin] : periodes)
        rows.push_back({{rules::periodes::TYPE, "auto"},
                        {rules::periodes::DEBUT, debut},
                        {rules::periodes::FIN, fin}});
    return rows;
}

} // namespace

// What the totals under a timeline say: remainder texts, missing months, gap badges and the
// bonus loss after a long final interruption.
class TestFriseTotalFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void remainder_data();
    void remainder();
    void fullWindow();
    void finalGap_data();
    void finalGap();
    void gapLengthAgreesWithWarning_data();
    void gapLengthAgreesWithWarning();
    void climbStep_data();
    void climbStep();
};

void TestFriseTotalFigures::remainder_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("pleins");
    QTest::addColumn<int>("joursR");
    QTest::addColumn<QString>("texte");

    QTest::newRow("counted") << 36 << 35 << 20 << u"20j reliquat → +1"_s;
    // The threshold itself counts: with 15 days required, 15 days turn 35 full months into 36,
    // while 10 days leave the total at 35.
    QTest::newRow("on the threshold") << 36 << 35 << 15 << u"15j reliquat → +1"_s;
    QTest::newRow("not counted") << 35 << 35 << 10 << u"10j reliquat non comptabilisé"_s;
    QTest::newRow("none") << 35 << 35 << 0 << QString();
}

void TestFriseTotalFigures::remainder() {
    QFETCH(int, total);
    QFETCH(int, pleins);
    QFETCH(int, joursR);
    QFETCH(QString, texte);
    QCOMPARE(reliquatText({total, pleins, joursR, {}}, 15), texte);
}

void TestFriseTotalFigures::fullWindow() {
    // The period overruns the 36 months before 15/06/2024 at both ends, so the total stops at 36
    // although the period itself lasts five years.
    const TotalFigures figures = calcTotalFigures(lignes({{"01/01/2020", "31/12/2024"}}),
                                                  jour("15/06/2024"), {}, 36, 15, 24);
    QCOMPARE(figures.couverture.total, 36);
    QCOMPARE(figures.manquants, 0);
    QVERIFY(figures.badges.empty());
    QVERIFY(!figures.perteBonus);
}

void TestFriseTotalFigures::finalGap_data() {
    QTest::addColumn<QString>("finCouverture");
    QTest::addColumn<bool>("perte");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("duree");

    // With a threshold of 24 months, 15/12/2021 to 15/06/2024 is 30 months and loses the bonus;
    // 15/10/2022 to 15/06/2024 is 20 months and does not.
    QTest::newRow("30 months before the effect date")
        << u"15/12/2021"_s << true << u"15/12/2021 → 15/06/2024"_s << u"30m"_s;
    QTest::newRow("20 months before the effect date")
        << u"15/10/2022"_s << false << u"15/10/2022 → 15/06/2024"_s << u"20m"_s;
}

void TestFriseTotalFigures::finalGap() {
    QFETCH(QString, finCouverture);
    QFETCH(bool, perte);
    QFETCH(QString, badge);
    QFETCH(QString, duree);
    const Json rows = lignes({{"01/01/2019", finCouverture.toLatin1().constData()}});
    const TotalFigures figures = calcTotalFigures(rows, jour("15/06/2024"), u"auto"_s, 36, 15, 24);
    // The period starts in 2019, before the window opens, so its end leaves the only gap. The size
    // is checked first because back() needs a badge.
    QCOMPARE(figures.badges.size(), std::size_t(1));
    QCOMPARE(figures.badges.back().dates, badge);
    QCOMPARE(figures.badges.back().duree, duree);
    // Both gaps run up to the effect date, yet only the one beyond the threshold is marked finale.
    QCOMPARE(figures.badges.back().finale, perte);
    QCOMPARE(figures.perteBonus, perte);
    QCOMPARE(figures.alerte,
             perte ? u"Interruption de plus de 24 mois jusqu'à la date d'effet — perte du bonus "
                     u"(CRM à 1,00)"_s
                   : QString());
    QCOMPARE(figures.aideFinale,
             perte ? u"Interruption de plus de 24 mois courant jusqu'à la date d'effet → perte "
                     u"du bonus (coefficient ramené à 1,00). Sans effet sur un malus."_s
                   : QString());
    QCOMPARE(figures.manquants, 36 - figures.couverture.total);
}

// The badge and the bonus-loss warning of one final gap give it the same length, in calendar
// months and days.
void TestFriseTotalFigures::gapLengthAgreesWithWarning_data() {
    QTest::addColumn<QString>("finCouverture");
    QTest::addColumn<QString>("dateEffet");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("warning");

    // Whole months are counted first, then days: 20/03/2022 plus 35 months is 20/02/2025, and 9
    // more days reach 01/03/2025. From 31/12/2022, 26 months land on 28/02/2025, the last day of
    // that month, which leaves 1 day.
    QTest::newRow("35 months 9 days")
        << u"20/03/2022"_s << u"01/03/2025"_s << u"35m 9j"_s << u"35 mois et 9 j"_s;
    QTest::newRow("whole months") << u"15/12/2021"_s << u"15/06/2024"_s << u"30m"_s << u"30 mois"_s;
    QTest::newRow("over February")
        << u"31/12/2022"_s << u"01/03/2025"_s << u"26m 1j"_s << u"26 mois et 1 j"_s;
    QTest::newRow("one day past the threshold")
        << u"28/02/2023"_s << u"01/03/2025"_s << u"24m 1j"_s << u"24 mois et 1 j"_s;
}

void TestFriseTotalFigures::gapLengthAgreesWithWarning() {
    QFETCH(QString, finCouverture);
    QFETCH(QString, dateEffet);
    QFETCH(QString, badge);
    QFETCH(QString, warning);
    const Json rows = lignes({{"01/01/2015", finCouverture.toLatin1().constData()}});
    const rules::DateCivile effet = jour(dateEffet.toLatin1().constData());
    const TotalFigures figures = calcTotalFigures(rows, effet, u"auto"_s, 120, 15, 24);
    QVERIFY(figures.perteBonus);
    // Only the last badge is read: for an effect date of 15/06/2024 the 120 months open before the
    // period starts on 01/01/2015.
    QCOMPARE(figures.badges.back().duree, badge);
    // The rule gets the gaps already computed for the badges, so a difference in length can only
    // come from how each side measures or words them.
    const std::optional<rules::Vigil> vigil = rules::CrmControles::perteBonusVigil(
        u"0.50", figures.couverture.gaps, effet, 24, u"CRM déclaré"_s);
    QVERIFY(vigil);
    // The parentheses make the match exact: a title holding "(24 mois et 1 j)" would not satisfy a
    // search for "(24 mois)".
    QVERIFY2(vigil->title.contains(u'(' + warning + u')'), qPrintable(vigil->title));
}

void TestFriseTotalFigures::climbStep_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("pas");

    QTest::newRow("small") << 5 << 1;
    QTest::newRow("twenty") << 20 << 1;
    // The step goes from 1 to 2 between 20 and 21, and a full window of 36 still uses 2.
    QTest::newRow("twenty-one") << 21 << 2;
    QTest::newRow("a full window") << 36 << 2;
}

void TestFriseTotalFigures::climbStep() {
    QFETCH(int, total);
    QFETCH(int, pas);
    QCOMPARE(countStep(total), pas);
}

// No widget is created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFriseTotalFigures)
#include "tst_frise_total_figures.moc"
