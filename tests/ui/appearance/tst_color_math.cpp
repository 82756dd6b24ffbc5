/*
 * Checks the colour arithmetic behind the accent: luminance, contrast, lightening, the accent
 * shown in dark mode, the text colour on it, the normalising of a stored accent and opacity. The
 * functions are free functions taking texts or colour values, so the tests need no store, window
 * or set-up and can run in any order. They build on one another: contrast rests on luminance, and
 * the dark-mode accent is a lightened colour that passes a contrast limit. When several tests fail
 * together, start with the earliest in the class.
 */
#include "ui/appearance/ColorMath.h"

#include <QTest>

using namespace ravelune::ui::colors;

// The slots follow the order in which the calculations depend on each other, and Qt Test runs them
// in that order.
class TestColorMath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void luminance_data();
    void luminance();
    void contrast();
    void lighten_data();
    void lighten();
    void shownAccent_data();
    void shownAccent();
    void textColour_data();
    void textColour();
    void storedAccent_data();
    void storedAccent();
    void opacity_data();
    void opacity();
};

// Unreadable texts have luminance 0, the same as black. Callers thus get a number for whatever the
// user typed, but cannot tell from it whether the text was a colour.
void TestColorMath::luminance_data() {
    QTest::addColumn<QString>("colour");
    QTest::addColumn<double>("expected");
    QTest::newRow("white") << QStringLiteral("#ffffff") << 1.0;
    QTest::newRow("black") << QStringLiteral("#000000") << 0.0;
    QTest::newRow("upper case, no hash") << QStringLiteral("FFFFFF") << 1.0;
    // Pure red and pure green show the channel weights directly, since a full channel has the
    // linear value 1.
    QTest::newRow("blanks around") << QStringLiteral("  #ff0000 ") << 0.2126;
    QTest::newRow("pure green") << QStringLiteral("#00ff00") << 0.7152;
    // 0x1d = 29: s = 0.1137 > 0.03928, linear = ((s + 0.055) / 1.055)^2.4.
    QTest::newRow("default accent") << QStringLiteral("#1d4e89") << 0.0752;
    // 10 / 255 = 0.0392 lies just under the 0.03928 limit, so the channel is divided by 12.92,
    // giving about 0.0030. With three equal channels the weights add up to 1 and drop out.
    QTest::newRow("low channel, linear branch") << QStringLiteral("#0a0a0a") << 10 / 255.0 / 12.92;
    // The three-digit form of CSS is not expanded; it counts as unreadable.
    QTest::newRow("three digits") << QStringLiteral("#fff") << 0.0;
    QTest::newRow("not hexadecimal") << QStringLiteral("#12345g") << 0.0;
    // Six characters long and accepted by ordinary number parsing because of the sign, so checking
    // the length and then converting is not enough to reject it.
    QTest::newRow("signed number") << QStringLiteral("+12345") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("pride") << QStringLiteral("pride") << 0.0;
}

void TestColorMath::luminance() {
    QFETCH(QString, colour);
    QFETCH(double, expected);
    // The tolerance is absolute and matches expected values written with four decimals. The
    // message prints six, enough to see how far off a result is.
    QVERIFY2(qAbs(relativeLuminance(colour) - expected) < 5e-4,
             qPrintable(QString::number(relativeLuminance(colour), 'f', 6)));
}

void TestColorMath::contrast() {
    // The lighter luminance goes on top whichever argument it comes from: (1 + 0.05) / (0 + 0.05)
    // = 21, and swapping the colours changes nothing.
    QCOMPARE(contrastRatio(QStringLiteral("#ffffff"), QStringLiteral("#000000")), 21.0);
    QCOMPARE(contrastRatio(QStringLiteral("#000000"), QStringLiteral("#ffffff")), 21.0);
    QCOMPARE(contrastRatio(QStringLiteral("#777777"), QStringLiteral("#777777")), 1.0);
    // The default accent is too dark on the dark card; its first lightening that works is 0.2.
    const QString card = QStringLiteral("#1e2530");
    // The three ratios are about 1.84, 2.72 and 3.06, so the limit of 3 falls between the steps
    // 0.15 and 0.2.
    QVERIFY(contrastRatio(QStringLiteral("#1d4e89"), card) < 3.0);
    QVERIFY(contrastRatio(QStringLiteral("#3f699b"), card) < 3.0); // t = 0.15
    QVERIFY(contrastRatio(QStringLiteral("#4a71a1"), card) >= 3.0);
}

// A channel c moves to c + (255 - c) * t. For #1d4e89 at 0.2 that is 74.2, 113.4 and 160.6,
// rounded to 74, 113 and 161, which is #4a71a1.
void TestColorMath::lighten_data() {
    QTest::addColumn<QString>("colour");
    QTest::addColumn<double>("t");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default accent by 0.2")
        << QStringLiteral("#1d4e89") << 0.2 << QStringLiteral("#4a71a1");
    // 255 * 0.5 = 127.5 becomes 128, or 0x80; truncation would give 0x7f.
    QTest::newRow("half rounds upwards")
        << QStringLiteral("#000000") << 0.5 << QStringLiteral("#808080");
    // With t = 0 the channels do not move, so the row isolates the change to lower case.
    QTest::newRow("upper case in, lower case out")
        << QStringLiteral("#1D4E89") << 0.0 << QStringLiteral("#1d4e89");
    QTest::newRow("without hash") << QStringLiteral("000000") << 1.0 << QStringLiteral("#ffffff");
    // A text that is not a six-digit colour comes back as it was, neither blackened nor emptied.
    QTest::newRow("not a colour") << QStringLiteral("rouge") << 0.5 << QStringLiteral("rouge");
    QTest::newRow("short colour") << QStringLiteral("#abc") << 0.5 << QStringLiteral("#abc");
}

void TestColorMath::lighten() {
    QFETCH(QString, colour);
    QFETCH(double, t);
    QFETCH(QString, expected);
    QCOMPARE(lightenTowardsWhite(colour, t), expected);
}

void TestColorMath::shownAccent_data() {
    QTest::addColumn<QString>("accent");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("expected");
    const QString darkCard = QStringLiteral("#1e2530");
    QTest::newRow("default accent lightened at 0.2")
        << QStringLiteral("#1d4e89") << darkCard << QStringLiteral("#4a71a1");
    QTest::newRow("near-black becomes slate")
        << QStringLiteral("#1a1a1a") << darkCard << QStringLiteral("#e2e8f0");
    // At about 3.17 against the dark card the red already passes the limit, so it is returned
    // without any lightening.
    QTest::newRow("red already readable")
        << QStringLiteral("#e40303") << darkCard << QStringLiteral("#e40303");
    // Lightening moves the accent towards the white card and lowers the contrast further, so no
    // step can pass. The slate is then returned as a fixed fallback, without having to pass the
    // limit on this card.
    QTest::newRow("nothing readable enough")
        << QStringLiteral("#f0f0f0") << QStringLiteral("#ffffff") << QStringLiteral("#e2e8f0");
    QTest::newRow("not a colour") << QStringLiteral("rouge") << darkCard
                                  << QStringLiteral("#e2e8f0");
}

void TestColorMath::shownAccent() {
    QFETCH(QString, accent);
    QFETCH(QString, card);
    QFETCH(QString, expected);
    QCOMPARE(darkModeAccent(accent, card), expected);
}

// Light accents take the dark text and darker ones take white. An unreadable accent gets white, in
// line with its luminance of 0.
void TestColorMath::textColour_data() {
    QTest::addColumn<QString>("accent");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default accent") << QStringLiteral("#1d4e89") << QStringLiteral("#ffffff");
    QTest::newRow("dark-mode default") << QStringLiteral("#4a71a1") << QStringLiteral("#ffffff");
    QTest::newRow("slate") << QStringLiteral("#e2e8f0") << QStringLiteral("#111827");
    QTest::newRow("daisy yellow") << QStringLiteral("#fff36d") << QStringLiteral("#111827");
    QTest::newRow("red") << QStringLiteral("#e40303") << QStringLiteral("#ffffff");
    QTest::newRow("not a colour") << QStringLiteral("rouge") << QStringLiteral("#ffffff");
}

void TestColorMath::textColour() {
    QFETCH(QString, accent);
    QFETCH(QString, expected);
    QCOMPARE(textOnAccent(accent), expected);
}

void TestColorMath::storedAccent_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("rewrite");
    // A null text stands for a key that is not stored: the default applies and nothing is to be
    // written. The blank row next to it gives the same value but asks for a rewrite, because there
    // is a stored text to correct.
    QTest::newRow("absent") << QString() << QStringLiteral("#1d4e89") << false;
    QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("#1d4e89") << true;
    QTest::newRow("Pride with blanks")
        << QStringLiteral(" Pride ") << QStringLiteral("pride") << true;
    QTest::newRow("pride as stored") << QStringLiteral("pride") << QStringLiteral("pride") << false;
    QTest::newRow("former accent, upper case")
        << QStringLiteral("#11A9A6") << QStringLiteral("#1d4e89") << true;
    QTest::newRow("former accent, blanks")
        << QStringLiteral(" #11a9a6 ") << QStringLiteral("#1d4e89") << true;
    QTest::newRow("a chosen colour stays")
        << QStringLiteral("#e40303") << QStringLiteral("#e40303") << false;
    // Blanks are ignored when recognising a known value, but a text that is not recognised is
    // returned with its blanks and not rewritten.
    QTest::newRow("other text stays as typed")
        << QStringLiteral(" bleu ") << QStringLiteral(" bleu ") << false;
    QTest::newRow("default stays")
        << QStringLiteral("#1d4e89") << QStringLiteral("#1d4e89") << false;
}

void TestColorMath::storedAccent() {
    QFETCH(QString, stored);
    QFETCH(QString, value);
    QFETCH(bool, rewrite);
    const NormalisedAccent normalised = normaliseStoredAccent(stored);
    QCOMPARE(normalised.value, value);
    QCOMPARE(normalised.rewrite, rewrite);
}

// Both forms multiply the opacity the colour already has and keep its channels; the table form
// rounds half up to the nearest alpha.
void TestColorMath::opacity_data() {
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("alpha");
    // 255 * 16 / 100 = 40.8 gives 41, and in the next row 255 * 45 / 100 = 114.75 gives 115;
    // truncation would fail both.
    QTest::newRow("opaque, 16 %") << qRgba(17, 24, 39, 255) << 16 << 41;
    QTest::newRow("opaque, 45 %") << qRgba(255, 255, 255, 255) << 45 << 115;
    // The percentage applies to the existing alpha, 128 * 50 / 100 = 64. Replacing the alpha
    // instead would give 128.
    QTest::newRow("half transparent, 50 %") << qRgba(200, 100, 50, 128) << 50 << 64;
    QTest::newRow("opaque, 100 %") << qRgba(29, 78, 137, 255) << 100 << 255;
    QTest::newRow("transparent stays") << qRgba(29, 78, 137, 0) << 40 << 0;
}

void TestColorMath::opacity() {
    QFETCH(QRgb, colour);
    QFETCH(int, percent);
    QFETCH(int, alpha);
    const QRgb table = withAlphaPercent(colour, percent);
    QCOMPARE(qAlpha(table), alpha);
    // qRgb() sets both sides opaque, so this compares the channels alone; the alpha has been
    // checked just before.
    QCOMPARE(qRgb(qRed(table), qGreen(table), qBlue(table)),
             qRgb(qRed(colour), qGreen(colour), qBlue(colour)));
    // Divided by 100.0 because an integer division would turn percentages below 100 into 0.
    const QColor tint = withAlpha(QColor::fromRgba(colour), percent / 100.0);
    QCOMPARE(tint.alpha(), alpha);
    QCOMPARE(tint.rgb(), QColor::fromRgba(colour).rgb());
}

// No windows are needed here, so the test runs with a core application and without a display.
QTEST_GUILESS_MAIN(TestColorMath)
#include "tst_color_math.moc"
