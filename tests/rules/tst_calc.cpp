/*
 * Checks a calculator that works on the texts shown in its display. evaluate() reads two operand
 * texts, applies an operator and gives the result as text; writeNumber() turns a double into such
 * a text; applyKey() changes a CalcState for one key and returns a record when "=" completes a
 * calculation. Results are rounded to twelve significant digits, written plainly from 1e-6 up to
 * below 1e21 and with an exponent outside that range.
 */
#include "rules/CalcKeys.h"
#include "rules/CalcNumber.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace ravelune::rules::calc;

// The calculator's arithmetic on display texts and its keys.
class TestCalc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void evaluate_data();
    void evaluate();
    void writeNumber_data();
    void writeNumber();
    void keys_data();
    void keys();
};

void TestCalc::evaluate_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result");

    // In doubles the sum is 0.30000000000000004; rounding to twelve digits gives 0.3.
    QTest::newRow("0.1 + 0.2") << u"0.1"_s << u"+"_s << u"0.2"_s << u"0.3"_s;
    QTest::newRow("2 ÷ 3") << u"2"_s << u"÷"_s << u"3"_s << u"0.666666666667"_s;
    QTest::newRow("10 ÷ 4") << u"10"_s << u"÷"_s << u"4"_s << u"2.5"_s;
    QTest::newRow("difference") << u"3"_s << u"−"_s << u"5"_s << u"-2"_s;
    QTest::newRow("product") << u"12"_s << u"×"_s << u"3"_s << u"36"_s;
    QTest::newRow("just below 1e21")
        << u"99999999999"_s << u"×"_s << u"1e10"_s << u"999999999990000000000"_s;
    // The exact product, 9.999999999999e20, is under 1e21, but rounding to twelve digits lifts it
    // to 1e21. The notation therefore has to be chosen after rounding.
    QTest::newRow("rounded up to 1e21")
        << u"999999999999.9"_s << u"×"_s << u"1000000000"_s << u"1e+21"_s;
    QTest::newRow("1.5e21") << u"1500000000"_s << u"×"_s << u"1000000000000"_s << u"1.5e+21"_s;
    QTest::newRow("1e-6 plain") << u"1"_s << u"÷"_s << u"1000000"_s << u"0.000001"_s;
    QTest::newRow("1e-7") << u"1"_s << u"÷"_s << u"10000000"_s << u"1e-7"_s;
    QTest::newRow("2e-7") << u"0.0000002"_s << u"×"_s << u"1"_s << u"2e-7"_s;
    QTest::newRow("negative zero") << u"-0"_s << u"×"_s << u"5"_s << u"0"_s;
    QTest::newRow("divide by zero") << u"7"_s << u"÷"_s << u"0"_s << u"Err ÷ 0"_s;
    QTest::newRow("divide by -0") << u"7"_s << u"÷"_s << u"-0"_s << u"Err ÷ 0"_s;
    // An operand that can't be read makes the whole result 0; it isn't counted as 0, which would
    // give 3 here.
    QTest::newRow("error as operand") << u"Err ÷ 0"_s << u"+"_s << u"3"_s << u"0"_s;
    QTest::newRow("NaN as operand") << u"NaN"_s << u"+"_s << u"3"_s << u"0"_s;
    QTest::newRow("lone minus") << u"-"_s << u"+"_s << u"3"_s << u"0"_s;
    QTest::newRow("Infinity operand") << u"Infinity"_s << u"+"_s << u"3"_s << u"Infinity"_s;
    QTest::newRow("-Infinity operand") << u"-Infinity"_s << u"×"_s << u"2"_s << u"-Infinity"_s;
    QTest::newRow("Infinity minus Infinity")
        << u"Infinity"_s << u"−"_s << u"Infinity"_s << u"NaN"_s;
    QTest::newRow("overflow") << u"1e200"_s << u"×"_s << u"1e200"_s << u"Infinity"_s;
    QTest::newRow("trailing point") << u"12."_s << u"+"_s << u"1"_s << u"13"_s;
    QTest::newRow("exponent operand") << u"1.5e+21"_s << u"÷"_s << u"1.5"_s << u"1e+21"_s;
    // The longest number at the start counts and the rest is ignored, so "4abc" is 4 and "3e" is
    // 3. Text with no number at its start, such as "e5" or "--5", is unreadable.
    QTest::newRow("text after the number") << u"4abc"_s << u"×"_s << u"2"_s << u"8"_s;
    QTest::newRow("white space before") << u" \u00a05"_s << u"+"_s << u"1"_s << u"6"_s;
    QTest::newRow("exponent letter alone") << u"3e"_s << u"×"_s << u"2"_s << u"6"_s;
    QTest::newRow("point before the digits") << u"-.5"_s << u"+"_s << u"1"_s << u"0.5"_s;
    QTest::newRow("lone point") << u"."_s << u"+"_s << u"3"_s << u"0"_s;
    QTest::newRow("two signs") << u"--5"_s << u"+"_s << u"3"_s << u"0"_s;
    QTest::newRow("exponent without digits") << u"e5"_s << u"+"_s << u"3"_s << u"0"_s;
    QTest::newRow("literal past the largest double")
        << u"-1e400"_s << u"+"_s << u"1"_s << u"-Infinity"_s;
}

void TestCalc::evaluate() {
    QFETCH(QString, a);
    QFETCH(QString, op);
    QFETCH(QString, b);
    QFETCH(QString, result);
    // The full qualification is needed because the member function evaluate() hides the one under
    // test. op[0] takes the first character, so an op cell must not be empty.
    QCOMPARE(ravelune::rules::calc::evaluate(a, op[0], b), result);
}

void TestCalc::writeNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("integer") << 36.0 << u"36"_s;
    QTest::newRow("twelve digits kept") << 123456.789012345 << u"123456.789012"_s;
    // 123456789012.5 is exact in binary, so this is a true tie. Rounding half to even would give
    // 123456789012.
    QTest::newRow("tie away from zero") << 123456789012.5 << u"123456789013"_s;
    QTest::newRow("negative tie away from zero") << -123456789012.5 << u"-123456789013"_s;
    // The value must be rounded in one step. Going through thirteen digits first would make it
    // 0.1234567890125, and then 0.123456789013.
    QTest::newRow("just under a tie") << 0.1234567890124999 << u"0.123456789012"_s;
    QTest::newRow("carry through nines") << 9.9999999999999 << u"10"_s;
    QTest::newRow("negative") << -0.25 << u"-0.25"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    QTest::newRow("1e21") << 1e21 << u"1e+21"_s;
    QTest::newRow("below 1e21") << 1e20 << u"100000000000000000000"_s;
    QTest::newRow("1e-6") << 1e-6 << u"0.000001"_s;
    QTest::newRow("below 1e-6") << 9.99e-7 << u"9.99e-7"_s;
    // The shortest text that reads back as the same double is expected, and not
    // 4.94065645841e-324, its value to twelve digits.
    QTest::newRow("smallest") << 5e-324 << u"5e-324"_s;
    QTest::newRow("largest") << std::numeric_limits<double>::max() << u"1.79769313486e+308"_s;
    QTest::newRow("Infinity") << std::numeric_limits<double>::infinity() << u"Infinity"_s;
    QTest::newRow("-Infinity") << -std::numeric_limits<double>::infinity() << u"-Infinity"_s;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << u"NaN"_s;
}

void TestCalc::writeNumber() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(ravelune::rules::calc::writeNumber(value), text);
}

void TestCalc::keys_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("recorded"); // expression, result of each record, in order

    const QString fifteen = u"123456789012345"_s;
    QStringList fifteenKeys;
    for (const QChar digit : fifteen)
        fifteenKeys << QString(digit);

    QTest::newRow("15 digits keep 14") << fifteenKeys << fifteen.left(14) << QStringList();
    // The limit counts digits and not characters: the point is still taken after the fourteenth
    // digit, but the 7 is not.
    QTest::newRow("point after 14 digits, then no digit")
        << (fifteenKeys + QStringList{u"."_s, u"7"_s}) << fifteen.left(14) + u'.' << QStringList();
    QTest::newRow("second point ignored")
        << QStringList{u"1"_s, u"."_s, u"5"_s, u"."_s} << u"1.5"_s << QStringList();
    QTest::newRow("point starts an operand") << QStringList{u"2"_s, u"+"_s, u"."_s, u"5"_s, u"="_s}
                                             << u"2.5"_s << QStringList{u"2 + 0.5"_s, u"2.5"_s};
    QTest::newRow("leading zero replaced")
        << QStringList{u"0"_s, u"0"_s, u"7"_s} << u"7"_s << QStringList();
    // A failed calculation shows its error but leaves no record.
    QTest::newRow("7 ÷ 0 =") << QStringList{u"7"_s, u"÷"_s, u"0"_s, u"="_s} << u"Err ÷ 0"_s
                             << QStringList();
    // The second operator works out 1 + 2 at once, and that 3 becomes the left operand of × 3. The
    // intermediate sum yields no record, which is why the list has "3 × 3" and nothing before it.
    QTest::newRow("1 + 2 × 3 = left to right")
        << QStringList{u"1"_s, u"+"_s, u"2"_s, u"×"_s, u"3"_s, u"="_s} << u"9"_s
        << QStringList{u"3 × 3"_s, u"9"_s};
    QTest::newRow("5 + = reuses the left operand")
        << QStringList{u"5"_s, u"+"_s, u"="_s} << u"10"_s << QStringList{u"5 + 5"_s, u"10"_s};
    QTest::newRow("second operator wins") << QStringList{u"8"_s, u"+"_s, u"−"_s, u"3"_s, u"="_s}
                                          << u"5"_s << QStringList{u"8 − 3"_s, u"5"_s};
    QTest::newRow("= without operator") << QStringList{u"4"_s, u"="_s} << u"4"_s << QStringList();
    QTest::newRow("digit after a result starts anew")
        << QStringList{u"2"_s, u"×"_s, u"3"_s, u"="_s, u"4"_s} << u"4"_s
        << QStringList{u"2 × 3"_s, u"6"_s};
    QTest::newRow("backspace") << QStringList{u"1"_s, u"2"_s, u"⌫"_s} << u"1"_s << QStringList();
    // The first backspace leaves 0 in place of an empty display, and the second changes nothing.
    QTest::newRow("backspace of the last character")
        << QStringList{u"7"_s, u"⌫"_s, u"⌫"_s} << u"0"_s << QStringList();
    // Clearing also drops the pending +, so "2 =" has nothing to work out and leaves no record.
    QTest::newRow("clear") << QStringList{u"7"_s, u"+"_s, u"C"_s, u"2"_s, u"="_s} << u"2"_s
                           << QStringList();
    QTest::newRow("0.1 + 0.2 =") << QStringList{u"0"_s, u"."_s, u"1"_s, u"+"_s,
                                                u"0"_s, u"."_s, u"2"_s, u"="_s}
                                 << u"0.3"_s << QStringList{u"0.1 + 0.2"_s, u"0.3"_s};
}

void TestCalc::keys() {
    QFETCH(QStringList, keys);
    QFETCH(QString, display);
    QFETCH(QStringList, recorded);
    // One state lives through the row's keys, since a key's effect depends on those before it.
    // Records are flattened into expression and result pairs to match the recorded column.
    CalcState state;
    QStringList records;
    for (const QString& key : keys) {
        if (const std::optional<CalcRecord> record = applyKey(state, key))
            records << record->expression << record->result;
    }
    QCOMPARE(state.display, display);
    QCOMPARE(records, recorded);
}

QTEST_GUILESS_MAIN(TestCalc)
#include "tst_calc.moc"
