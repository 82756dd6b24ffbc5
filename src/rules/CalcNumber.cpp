#include "rules/CalcNumber.h"

#include "rules/LectureTexte.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace ravelune::rules::calc {

namespace {

constexpr int kSignificantDigits = 12;
// Enough decimals for the exact expansion of any double: nothing is rounded before we do.
constexpr int kExactDecimals = 780;
// Plain notation for exponents from here (10^-6) up to below this one (10^21).
constexpr int kPlainLowest = -6;
constexpr int kPlainBeyond = 21;

struct Scientific {
    std::string digits; // significant digits, no point
    int exponent = 0;   // of the first digit
};

// "d.ddde±xx" as to_chars writes it.
Scientific splitScientific(const char* begin, const char* end) {
    Scientific parts;
    const char* at = begin;
    for (; at != end && *at != 'e'; ++at) {
        if (*at != '.')
            parts.digits.push_back(*at);
    }
    if (at != end)
        std::from_chars(at + (at[1] == '+' ? 2 : 1), end, parts.exponent);
    return parts;
}

// The positive finite value rounded to 12 significant digits, ties away from zero.
double roundSignificant(double magnitude) {
    std::array<char, kExactDecimals + 16> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::scientific, kExactDecimals);
    Scientific exact = splitScientific(buffer.data(), written.ptr);
    std::string kept = exact.digits.substr(0, kSignificantDigits);
    // The exact expansion is at hand: a first dropped digit of 5 or more is at least half.
    if (exact.digits[kSignificantDigits] >= '5') {
        int i = kSignificantDigits - 1;
        for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i)
            kept[static_cast<std::size_t>(i)] = '0';
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++exact.exponent;
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    const std::string text = kept + 'e' + std::to_string(exact.exponent - (kSignificantDigits - 1));
    double rounded = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), rounded);
    if (read.ec == std::errc::result_out_of_range)
        return std::numeric_limits<double>::infinity();
    return rounded;
}

// The shortest digits that read back as the value, laid out as a number's text is.
QString writeShortest(double magnitude) {
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::scientific);
    const Scientific parts = splitScientific(buffer.data(), written.ptr);
    const QString digits = QString::fromLatin1(parts.digits);
    const qsizetype count = digits.size();
    const int point = parts.exponent + 1; // digits before the decimal point
    if (parts.exponent >= kPlainLowest && parts.exponent < kPlainBeyond) {
        if (point >= count)
            return digits + QString(point - count, u'0');
        if (point > 0)
            return digits.left(point) + u'.' + digits.mid(point);
        return QStringLiteral("0.") + QString(-point, u'0') + digits;
    }
    QString mantissa = digits.left(1);
    if (count > 1)
        mantissa += u'.' + digits.mid(1);
    return mantissa + u'e' + (parts.exponent < 0 ? u'-' : u'+') +
           QString::number(std::abs(parts.exponent));
}

} // namespace

std::optional<double> readLeadingNumber(QStringView text) {
    qsizetype at = 0;
    // A taken-back result may come from elsewhere: white space before the number is passed.
    while (at < text.size() && (text[at].isSpace() || text[at] == u'\ufeff'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    const QStringView rest = text.mid(at);
    if (rest.startsWith(u"Infinity"))
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    // A number starts with a digit, or with a point before one ("-", "." and "e5" are none).
    const bool startsNumber =
        !rest.isEmpty() && (lecture::estChiffre(rest[0]) ||
                            (rest[0] == u'.' && rest.size() > 1 && lecture::estChiffre(rest[1])));
    if (!startsNumber)
        return std::nullopt;
    // The decimal reader refuses only a value too large for a double: the reading is infinite,
    // as a number's text reads.
    const double magnitude =
        lecture::decimalEnTete(rest).value_or(std::numeric_limits<double>::infinity());
    return negative ? -magnitude : magnitude;
}

QString writeNumber(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0)
        return QStringLiteral("0");
    const double rounded = roundSignificant(std::fabs(value));
    if (std::isinf(rounded))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const QString magnitude = writeShortest(rounded);
    return value < 0 ? u'-' + magnitude : magnitude;
}

QString evaluate(QStringView a, QChar op, QStringView b) {
    const std::optional<double> left = readLeadingNumber(a);
    const std::optional<double> right = readLeadingNumber(b);
    if (!left || !right)
        return QStringLiteral("0");
    if (op == kPlus)
        return writeNumber(*left + *right);
    if (op == kMinus)
        return writeNumber(*left - *right);
    if (op == kTimes)
        return writeNumber(*left * *right);
    if (op == kDivide) {
        if (*right == 0)
            return QString::fromUtf16(kDivisionByZero);
        return writeNumber(*left / *right);
    }
    return QStringLiteral("0");
}

} // namespace ravelune::rules::calc
