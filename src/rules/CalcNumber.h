#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The calculator's arithmetic on the texts its display holds.
namespace ravelune::rules::calc {

// The operator signs as the calculator shows and stores them.
inline constexpr QChar kPlus = u'+';
inline constexpr QChar kMinus = u'\u2212';
inline constexpr QChar kTimes = u'\u00d7';
inline constexpr QChar kDivide = u'\u00f7';

inline constexpr char16_t kDivisionByZero[] = u"Err \u00f7 0";

// The number at the start of the text, after any white space: an optional sign, then either the
// word Infinity or digits with an optional point and fraction and an optional exponent ("12." reads
// 12, "1e" reads 1). Nothing when no number starts the text ("NaN", "Err ÷ 0", "", "-", ".").
std::optional<double> readLeadingNumber(QStringView text);

// The value rounded to 12 significant digits (ties away from zero, on the exact binary value),
// written in its shortest form: plain decimals from 1e-6 up to below 1e21, exponent form
// ("1.5e+21", "2e-7") outside; "0" for negative zero; Infinity, -Infinity, NaN.
QString writeNumber(double value);

// `a op b` on the two operand texts: "0" when either cannot be read, the division-by-zero text
// for a zero divisor, else the written result.
QString evaluate(QStringView a, QChar op, QStringView b);

} // namespace ravelune::rules::calc
