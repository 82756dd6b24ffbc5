/*
 * Checks parseSemVer and compareSemVer against tables of version texts. One table holds pairs with
 * their expected order, which are parsed and compared in both directions; the other holds texts
 * the parser must refuse. The expected results follow Semantic Versioning precedence.
 */
#include "update/SemVer.h"

#include <QTest>

using namespace ravelune::host;

class TestUpdateSemVer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void precedence_data();
    void precedence();
    void unreadable_data();
    void unreadable();
};

void TestUpdateSemVer::precedence_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // The sign of a compared with b. QCOMPARE is exact, so compareSemVer must return -1, 0 or 1
    // and not just a number of the right sign.
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << "1.0.3"
                           << "1.0.3" << 0;
    QTest::newRow("patch") << "1.0.3"
                           << "1.0.4" << -1;
    QTest::newRow("minor over patch") << "1.1.0"
                                      << "1.0.9" << 1;
    QTest::newRow("major over minor") << "2.0.0"
                                      << "1.99.99" << 1;
    // As text "10" sorts before "9", so a string comparison would fail this row.
    QTest::newRow("numbers not texts") << "1.0.10"
                                       << "1.0.9" << 1;
    // A pre-release comes before its own release, yet the next row keeps it above the release
    // before that.
    QTest::newRow("pre-release first") << "1.0.4-alpha"
                                       << "1.0.4" << -1;
    QTest::newRow("pre-release over older") << "1.0.4-alpha"
                                            << "1.0.3" << 1;
    // When the shared identifiers are equal, the longer list wins.
    QTest::newRow("alpha < alpha.1") << "1.0.0-alpha"
                                     << "1.0.0-alpha.1" << -1;
    // A numeric identifier ranks below one with letters, whatever its value.
    QTest::newRow("alpha.1 < alpha.beta") << "1.0.0-alpha.1"
                                          << "1.0.0-alpha.beta" << -1;
    QTest::newRow("alpha.beta < beta") << "1.0.0-alpha.beta"
                                       << "1.0.0-beta" << -1;
    QTest::newRow("beta < beta.2") << "1.0.0-beta"
                                   << "1.0.0-beta.2" << -1;
    // Digits compare as numbers: 2 is below 11, though "11" sorts first as text.
    QTest::newRow("beta.2 < beta.11") << "1.0.0-beta.2"
                                      << "1.0.0-beta.11" << -1;
    QTest::newRow("beta.11 < rc.1") << "1.0.0-beta.11"
                                    << "1.0.0-rc.1" << -1;
    QTest::newRow("rc.1 < release") << "1.0.0-rc.1"
                                    << "1.0.0" << -1;
    QTest::newRow("numeric before alphanumeric") << "1.0.0-9"
                                                 << "1.0.0-a" << -1;
    // Upper case comes first, as Z is 90 and a is 97 in ASCII; a comparison that ignores case or
    // follows a locale could turn this round.
    QTest::newRow("ASCII order") << "1.0.0-Z"
                                 << "1.0.0-a" << -1;
    // Only the first hyphen opens the pre-release. The second belongs to the identifier "x-y",
    // which follows its own prefix "x".
    QTest::newRow("hyphen in identifier") << "1.0.0-x-y"
                                          << "1.0.0-x" << 1;
    // Both numbers exceed 64 bits, so converting them would overflow. Plain text order would also
    // fail, as "1" sorts before "9" while the left number has more digits.
    QTest::newRow("long numeric identifier") << "1.0.0-123456789012345678901234567890"
                                             << "1.0.0-99999999999999999999" << 1;
    // Text after the plus takes no part in the order, so versions with different texts can compare
    // equal.
    QTest::newRow("build metadata ignored") << "1.0.3+build.7"
                                            << "1.0.3" << 0;
    QTest::newRow("build metadata both") << "1.0.3+a"
                                         << "1.0.3+b" << 0;
    QTest::newRow("build after pre-release") << "1.0.4-rc.1+linux"
                                             << "1.0.4-rc.1" << 0;
}

void TestUpdateSemVer::precedence() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const auto left = parseSemVer(a);
    const auto right = parseSemVer(b);
    QVERIFY(left && right);
    QCOMPARE(compareSemVer(*left, *right), order);
    // Swapping the sides must flip the sign, which catches a comparison that handles a case on one
    // side only.
    QCOMPARE(compareSemVer(*right, *left), -order);
}

void TestUpdateSemVer::unreadable_data() {
    QTest::addColumn<QString>("text");
    // Covers missing or extra numbers, a prefix, leading zeros, empty identifiers, a non-ASCII
    // letter and spaces at either end. The last entry overflows a core number and is refused,
    // whereas a pre-release number of that size is accepted in the precedence table.
    for (const char* text : {"", "1", "1.0", "1.0.3.4", "v1.0.3", "01.0.3", "1.00.3", "1.0.-3",
                             "1.0.3-", "1.0.3-01", "1.0.3-a..b", "1.0.3+", "1.0.3+a..b", "1.0.3-é",
                             " 1.0.3", "1.0.3 ", "1.0.x", "99999999999999999999.0.0"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestUpdateSemVer::unreadable() {
    QFETCH(QString, text);
    QVERIFY(!parseSemVer(text));
}

QTEST_GUILESS_MAIN(TestUpdateSemVer)
#include "tst_update_semver.moc"
