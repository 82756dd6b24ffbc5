/*
 * Checks the bonus-malus arithmetic and two small helpers against fixed tables. The lowest
 * coefficient for a number of claim-free years is tested on both scales, along with the choice of
 * scale from the vehicle's usage. Multiplication by a factor is tested once per pair and then in
 * chains, where each truncated result feeds the next step. Merging notices and shortening claim
 * types complete the set.
 */
#include "rules/AbrevSinistre.h"
#include "rules/CrmBareme.h"
#include "rules/Vigil.h"

#include <QTest>
#include <cmath>

using namespace ravelune::rules;
using namespace ravelune::rules::CrmControles;

class TestCrmBareme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sansSinistre_data();
    void sansSinistre();
    void tousDeplacements_data();
    void tousDeplacements();
    void baremeUsage_data();
    void baremeUsage();
    void tronque2_data();
    void tronque2();
    void facteursSuccessifs();
    void fusion_data();
    void fusion();
    void abreviations_data();
    void abreviations();
};

void TestCrmBareme::sansSinistre_data() {
    QTest::addColumn<double>("annees");
    QTest::addColumn<double>("attendu");
    QTest::newRow("0") << 0.0 << 1.00;
    QTest::newRow("1") << 1.0 << 0.95;
    QTest::newRow("4") << 4.0 << 0.80;
    QTest::newRow("6") << 6.0 << 0.72;
    QTest::newRow("10") << 10.0 << 0.57;
    // Up to here the coefficient loses 5 % a year and is cut to two decimals each time: 1.00,
    // 0.95, 0.90, 0.85, 0.80. From 13 years on the expected value falls by 0.01 a year instead:
    // 0.50 - 7 x 0.01 = 0.43 at 20, and zero from 63.
    QTest::newRow("13") << 13.0 << 0.50;
    QTest::newRow("14") << 14.0 << 0.49;
    QTest::newRow("20") << 20.0 << 0.43;
    QTest::newRow("62") << 62.0 << 0.01;
    QTest::newRow("63") << 63.0 << 0.00;
    QTest::newRow("200") << 200.0 << 0.00;
    // Only completed years count, so 4.99 gives the value for 4.
    QTest::newRow("fraction rounded down") << 4.99 << 0.80;
    QTest::newRow("negative") << -3.0 << 1.00;
    // NaN fails every ordered comparison, so a plain range check would not catch it; it has to end
    // up as zero years.
    QTest::newRow("NaN") << std::nan("") << 1.00;
}

void TestCrmBareme::sansSinistre() {
    QFETCH(double, annees);
    QFETCH(double, attendu);
    // Exact: later truncations depend on the very double of the two-decimal value.
    QVERIFY2(crmSansSinistre(annees) == attendu,
             qPrintable(QString::number(crmSansSinistre(annees), 'g', 17)));
}

void TestCrmBareme::tousDeplacements_data() {
    QTest::addColumn<double>("annees");
    QTest::addColumn<double>("attendu");
    // The index is the number of claim-free years, so the loop below must stop at the array's
    // length.
    const double progression[] = {1.00, 0.93, 0.86, 0.79, 0.73, 0.67, 0.62, 0.57, 0.53, 0.50};
    for (int n = 0; n < 10; ++n)
        QTest::addRow("%d", n) << double(n) << progression[n];
    // The value stays at 0.50 from 9 to 13 years. At 14 the standard scale gives 0.49, which is
    // lower and takes over.
    QTest::newRow("10: stays at the floor") << 10.0 << 0.50;
    QTest::newRow("13") << 13.0 << 0.50;
    // Never above the standard minimum.
    QTest::newRow("14") << 14.0 << 0.49;
    QTest::newRow("20") << 20.0 << 0.43;
    QTest::newRow("negative") << -1.0 << 1.00;
}

void TestCrmBareme::tousDeplacements() {
    QFETCH(double, annees);
    QFETCH(double, attendu);
    const double minimum = crmSansSinistre(annees, Bareme::TousDeplacements);
    // QCOMPARE accepts a small relative difference between doubles, hence the strict comparison.
    // Seventeen digits are enough to tell two neighbouring doubles apart in the message.
    QVERIFY2(minimum == attendu, qPrintable(QString::number(minimum, 'g', 17)));
}

void TestCrmBareme::baremeUsage_data() {
    QTest::addColumn<QString>("usage");
    QTest::addColumn<bool>("tousDeplacements");
    QTest::newRow("Tous déplacements") << QStringLiteral("Tous déplacements") << true;
    QTest::newRow("Privé") << QStringLiteral("Privé") << false;
    QTest::newRow("Privé / trajet travail") << QStringLiteral("Privé / trajet travail") << false;
    QTest::newRow("Professionnel") << QStringLiteral("Professionnel") << false;
    QTest::newRow("none") << QString() << false;
}

void TestCrmBareme::baremeUsage() {
    QFETCH(QString, usage);
    QFETCH(bool, tousDeplacements);
    // The qualifier is needed because the slot of the same name hides the function inside the
    // class.
    QCOMPARE(CrmControles::baremeUsage(usage) == Bareme::TousDeplacements, tousDeplacements);
}

void TestCrmBareme::tronque2_data() {
    QTest::addColumn<double>("valeur");
    QTest::addColumn<double>("facteur");
    QTest::addColumn<double>("attendu");
    // On paper this product is exactly 0.90, but in binary a product can land a hair below its
    // true value, and a bare cut would then lose a whole hundredth. Real excess still has to go:
    // 0.855 becomes 0.85 and 0.98901 becomes 0.98.
    QTest::newRow("0.72 x 1.25 stays 0.90") << 0.72 << 1.25 << 0.90;
    QTest::newRow("0.90 x 0.95 truncates") << 0.90 << 0.95 << 0.85;
    QTest::newRow("0.85 x 0.95") << 0.85 << 0.95 << 0.80;
    QTest::newRow("0.80 x 1.125") << 0.80 << 1.125 << 0.90;
    QTest::newRow("0.64 x 1.125") << 0.64 << 1.125 << 0.72;
    QTest::newRow("0.72 x 0.95 = 0.684") << 0.72 << 0.95 << 0.68;
    QTest::newRow("0.76 x 1.25") << 0.76 << 1.25 << 0.95;
    QTest::newRow("never rounds up") << 0.99 << 0.999 << 0.98;
    QTest::newRow("1.00 x 1.25") << 1.00 << 1.25 << 1.25;
}

void TestCrmBareme::tronque2() {
    QFETCH(double, valeur);
    QFETCH(double, facteur);
    QFETCH(double, attendu);
    // The two calls must agree: applying a factor is multiplying and then truncating, with nothing
    // in between.
    QCOMPARE(appliqueFacteur(valeur, facteur), attendu);
    QCOMPARE(CrmControles::tronque2(valeur * facteur), attendu);
}

void TestCrmBareme::facteursSuccessifs() {
    // Six full-responsibility claims in one year climb to the ceiling.
    const double attendus[] = {1.25, 1.56, 1.95, 2.43, 3.03, 3.50};
    double c = 1.00;
    for (double attendu : attendus) {
        // Each step starts from the truncated value: 1.5625 becomes 1.56, then 1.95, then 2.4375
        // becomes 2.43. The sixth step would reach 3.78 and is capped here by the caller, as
        // appliqueFacteur has no ceiling of its own.
        c = std::min(CRM_MAX, appliqueFacteur(c, 1.25));
        QCOMPARE(c, attendu);
    }
    // A long claim-free run after a claim has no floor: 1.25 then 19 reductions of 5 %.
    c = 1.25;
    // Four years bring 1.25 down through 1.18, 1.12 and 1.06 to 1.00; fifteen more lead to 0.42.
    // The minimum for claim-free years is not applied in this chain.
    for (int annee = 0; annee < 19; ++annee)
        c = appliqueFacteur(c, kFacteurAnneeSansSinistre);
    QCOMPARE(c, 0.42);
}

using VigilOpt = std::optional<Vigil>;

void TestCrmBareme::fusion_data() {
    QTest::addColumn<VigilOpt>("a");
    QTest::addColumn<VigilOpt>("b");
    QTest::addColumn<VigilOpt>("c");
    QTest::addColumn<VigilOpt>("attendu");
    const Vigil rouge{VigilLevel::Red, QStringLiteral("R")};
    const Vigil ambre{VigilLevel::Amber, QStringLiteral("A")};
    const Vigil ambre2{VigilLevel::Amber, QStringLiteral("B")};
    QTest::newRow("none") << VigilOpt() << VigilOpt() << VigilOpt() << VigilOpt();
    // A lone notice comes back untouched, with no separator added.
    QTest::newRow("one kept as is")
        << VigilOpt() << VigilOpt(ambre) << VigilOpt() << VigilOpt(ambre);
    QTest::newRow("red first") << VigilOpt(rouge) << VigilOpt(ambre) << VigilOpt()
                               << VigilOpt(Vigil{VigilLevel::Red, QStringLiteral("R\n\nA")});
    // The texts follow the order of the arguments while the level is the most severe one, so an
    // amber text can open a red notice.
    QTest::newRow("amber first, still red")
        << VigilOpt(ambre) << VigilOpt() << VigilOpt(rouge)
        << VigilOpt(Vigil{VigilLevel::Red, QStringLiteral("A\n\nR")});
    QTest::newRow("two amber") << VigilOpt(ambre) << VigilOpt(ambre2) << VigilOpt()
                               << VigilOpt(Vigil{VigilLevel::Amber, QStringLiteral("A\n\nB")});
}

void TestCrmBareme::fusion() {
    QFETCH(VigilOpt, a);
    QFETCH(VigilOpt, b);
    QFETCH(VigilOpt, c);
    QFETCH(VigilOpt, attendu);
    QCOMPARE(fusionnerVigils({a, b, c}), attendu);
}

void TestCrmBareme::abreviations_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("abrev");
    QTest::newRow("Matériel") << QStringLiteral("Matériel") << QStringLiteral("Mat");
    QTest::newRow("Corporel") << QStringLiteral("Corporel") << QStringLiteral("Corp");
    QTest::newRow("Bris de glace") << QStringLiteral("Bris de glace") << QStringLiteral("Bdg");
    QTest::newRow("Tentative de vol")
        << QStringLiteral("Tentative de vol") << QStringLiteral("TentVol");
    // A type without a short form is returned as it is, so the caller always has something to
    // show.
    QTest::newRow("unknown unchanged") << QStringLiteral("Grêle") << QStringLiteral("Grêle");
    QTest::newRow("case matters") << QStringLiteral("vol") << QStringLiteral("vol");
}

void TestCrmBareme::abreviations() {
    QFETCH(QString, type);
    QFETCH(QString, abrev);
    QCOMPARE(abrevSinistre(type), abrev);
}

QTEST_APPLESS_MAIN(TestCrmBareme)
#include "tst_crmbareme.moc"
