/*
 * Checks that a widget follows its style properties and that style sheet templates are filled from
 * colour tokens. TonedLabel shows a real label under a two-rule sheet, so the property tests can
 * read the resolved colour back from its palette. The template tests go from resolveTokens() to
 * fillStyleSheet() with short made-up sheets, then build the program's own sheets for several
 * appearances and look for marks left over. The last test covers the extra button rules that exist
 * only in the multicoloured mode.
 */
#include "ui/appearance/StyleProperty.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/appearance/Tokens.h"
#include "ui/common/PanelStyle.h"
#include "ui/timeline/PeriodesStyle.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace ravelune;

namespace {

// A label whose colour follows its "tone" through the window's style sheet.
struct TonedLabel {
    TonedLabel() : label(new QLabel(QStringLiteral("Sauvegardé"), &window)) {
        // Both rules match a label whose tone is "accent"; the attribute selector is the more
        // specific and wins. With another tone, or none, only the black rule applies.
        window.setStyleSheet(QStringLiteral("QLabel { color: #000000; }\n"
                                            "QLabel[tone=\"accent\"] { color: #1d4e89; }"));
        window.show();
        // Polishing is what carries the sheet's colour into the palette that colour() reads.
        label->ensurePolished();
    }
    QColor colour() const { return label->palette().color(QPalette::WindowText); }

    // Must stay before label: members are built in declaration order, and label's initialiser
    // passes this window as parent. The window then owns the label and deletes it.
    QWidget window;
    QLabel* label;
};

} // namespace

// QTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestStyleSheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void propertyRestylesAtOnce_data();
    void propertyRestylesAtOnce();
    void samePropertyIsNoChange();
    void templateFilled_data();
    void templateFilled();
    void everySheetFilled_data();
    void everySheetFilled();
    void multicolouredButtonRules();
};

// The style sheet reads the new value at once, without the widget being shown again.
void TestStyleSheet::propertyRestylesAtOnce_data() {
    QTest::addColumn<QVariant>("from");
    QTest::addColumn<QVariant>("to");
    QTest::addColumn<QColor>("colour");
    const QVariant accent(QStringLiteral("accent"));
    // An invalid QVariant stands for "no property": setting it removes a dynamic property, and
    // reading a missing one gives it back.
    QTest::newRow("set") << QVariant() << accent << QColor(0x1d, 0x4e, 0x89);
    // No rule names "muted", so the label falls back to the plain black rule.
    QTest::newRow("changed") << accent << QVariant(QStringLiteral("muted")) << QColor(Qt::black);
    QTest::newRow("cleared") << accent << QVariant() << QColor(Qt::black);
}

void TestStyleSheet::propertyRestylesAtOnce() {
    QFETCH(QVariant, from);
    QFETCH(QVariant, to);
    QFETCH(QColor, colour);
    TonedLabel toned;
    // The result is not checked here: in the "set" row the property is already missing, so this
    // call changes nothing.
    ui::setStyleProperty(toned.label, "tone", from);
    QVERIFY(ui::setStyleProperty(toned.label, "tone", to));
    QCOMPARE(toned.label->property("tone"), to);
    QCOMPARE(toned.colour(), colour);
}

void TestStyleSheet::samePropertyIsNoChange() {
    TonedLabel toned;
    QVERIFY(ui::setStyleProperty(toned.label, "tone", QStringLiteral("accent")));
    QVERIFY(!ui::setStyleProperty(toned.label, "tone", QStringLiteral("accent")));
    // Clearing a property that was never set counts as no change either.
    QVERIFY(!ui::setStyleProperty(toned.label, "unset", QVariant()));
    // Set behind the helper's back, the value shows after a repolish.
    toned.label->setProperty("tone", QVariant());
    // Still the accent colour: setProperty() alone does not make the style sheet look at its
    // selectors again.
    QCOMPARE(toned.colour(), QColor(0x1d, 0x4e, 0x89));
    ui::repolish(toned.label);
    QCOMPARE(toned.colour(), QColor(Qt::black));
}

void TestStyleSheet::templateFilled_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("filled");
    QTest::addColumn<QString>("warning");
    // The same colour as #1d4e89: 0x1d is 29, 0x4e is 78, 0x89 is 137.
    const QString accent = QStringLiteral("rgba(29, 78, 137, 255)");
    // Two names touch in "@accentBorder@@red@": the mark that closes the first must not be taken
    // as the one that opens the second.
    QTest::newRow("tokens, side by side")
        << QStringLiteral("a { color: @accent@; border-color: @accentBorder@@red@; }")
        << QStringLiteral("a { color: %1; border-color: rgba(29, 78, 137, 77)"
                          "rgba(239, 68, 68, 255); }")
               .arg(accent)
        << QString();
    QTest::newRow("own values, in a selector too")
        << QStringLiteral("@button@:hover { color: @faint@; }")
        << QStringLiteral("QPushButton#copier:hover { color: rgba(0, 0, 0, 10); }") << QString();
    QTest::newRow("an own value wins over the token")
        << QStringLiteral("b { color: @muted@; }") << QStringLiteral("b { color: grey; }")
        << QString();
    // "marker" gives the text "@accent@", which has to come out as it is, while the "@accent@"
    // written in the sheet becomes the colour.
    QTest::newRow("one pass: a value is not filled again")
        << QStringLiteral("@marker@ @accent@") << QStringLiteral("@accent@ %1").arg(accent)
        << QString();
    // The unknown name is left with both its marks and reported; the valid "@bg@" after it is
    // still filled.
    QTest::newRow("unknown name stays as written")
        << QStringLiteral("c { color: @acent@; background: @bg@; }")
        << QStringLiteral("c { color: @acent@; background: rgba(234, 236, 242, 255); }")
        << QStringLiteral("style sheet: nothing to put for @acent@");
    QTest::newRow("a lone mark stays")
        << QStringLiteral("d { color: @text@ } @")
        << QStringLiteral("d { color: rgba(17, 24, 39, 255) } @") << QString();
}

void TestStyleSheet::templateFilled() {
    QFETCH(QString, sheet);
    QFETCH(QString, filled);
    QFETCH(QString, warning);
    // Has to come before the call that warns. It also fails the test if the expected message does
    // not arrive.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // QLatin1String only points at the bytes, so this array keeps them alive during the call.
    const QByteArray latin = sheet.toLatin1();
    QCOMPARE(ui::fillStyleSheet(QLatin1String(latin), ui::resolveTokens({}),
                                {{"button", QStringLiteral("QPushButton#copier")},
                                 {"faint", QStringLiteral("rgba(0, 0, 0, 10)")},
                                 {"muted", QStringLiteral("grey")},
                                 {"marker", QStringLiteral("@accent@")}}),
             filled);
}

// The program's sheets name only tokens and values they give: nothing is left unfilled.
void TestStyleSheet::everySheetFilled_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("multicoloured");
    QTest::newRow("light") << false << QString() << false;
    QTest::newRow("dark") << true << QString() << false;
    QTest::newRow("named theme") << true << QStringLiteral("nightsky-daisy") << false;
    QTest::newRow("multicoloured") << false << QString() << true;
}

void TestStyleSheet::everySheetFilled() {
    QFETCH(bool, dark);
    QFETCH(QString, theme);
    QFETCH(bool, multicoloured);
    const ui::TokenSet tokens = ui::resolveTokens(
        {.dark = dark, .theme = ui::findNamedTheme(theme), .multicoloured = multicoloured});
    // Set before the sheets are built, so that a warning about an unfilled name fails the row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("style sheet")));
    for (const QString& sheet : {ui::buildStyleSheet(tokens), ui::panelStyleSheet(tokens),
                                 ui::periodesStyle::styleSheet(tokens)}) {
        QVERIFY(!sheet.contains(QLatin1Char('@')));
        // Finding the accent of this very token set shows that the sheet was filled from it.
        QVERIFY(sheet.contains(ui::cssColour(tokens[ui::Token::Accent])));
    }
}

// In the multicoloured mode, every button rule is copied for each colour, the mark before the
// pseudo-state, the accent replaced by the colour; other widgets' rules are not copied.
void TestStyleSheet::multicolouredButtonRules() {
    // Covers a label rule, a plain button rule, and a list where a button with a pseudo-state
    // shares its rule with a label.
    constexpr char sheet[] =
        "QLabel { color: @accent@; }\n"
        "QPushButton#type { color: @accent@; }\n"
        "QPushButton#type[moto=\"true\"]:hover, QLabel#x { color: @amber@; }\n";
    const ui::TokenSet plain = ui::resolveTokens({});
    // Without the multicoloured mode there is nothing to copy.
    QVERIFY(ui::prideButtonRules(QLatin1String(sheet), plain).isEmpty());

    const QString rules =
        ui::prideButtonRules(QLatin1String(sheet), ui::resolveTokens({.multicoloured = true}));
    QVERIFY(!rules.contains(QStringLiteral("QLabel")));
    QVERIFY(rules.contains(
        QStringLiteral("QPushButton#type[prideAccent=\"0\"] { color: rgba(228, 3, 3, 255); }")));
    QVERIFY(rules.contains(
        QStringLiteral("QPushButton#type[prideAccent=\"5\"] { color: rgba(117, 7, 135, 255); }")));
    // Amber is not the accent, so the copy for colour 3 keeps it. The new attribute goes between
    // [moto="true"] and :hover.
    QVERIFY(
        rules.contains(QStringLiteral("QPushButton#type[moto=\"true\"][prideAccent=\"3\"]:hover { "
                                      "color: ") +
                       ui::cssColour(plain[ui::Token::Amber])));
    // Two button selectors times six colours, 0 to 5, make 12; a copied label selector would raise
    // the count.
    QCOMPARE(rules.count(QStringLiteral("prideAccent")), 12);
}

QTEST_MAIN(TestStyleSheet)
#include "tst_style_sheet.moc"
