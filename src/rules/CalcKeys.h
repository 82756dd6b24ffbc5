#pragma once

#include <QString>
#include <optional>

// The calculator's keys applied to its state. Keys are the texts of the keypad: "0" to "9",
// ".", "C", "⌫" and the four operator signs of CalcNumber.h, and "=".
namespace ravelune::rules::calc {

inline constexpr char16_t kClear[] = u"C";
inline constexpr char16_t kBackspace[] = u"\u232b";
inline constexpr char16_t kEquals[] = u"=";
inline constexpr char16_t kPoint[] = u".";

// Longest operand the digits may make (a point may still follow).
inline constexpr int kMaxDigitsLength = 14;

struct CalcState {
    QString display = QStringLiteral("0");
    QString op;                  // the pending operator sign; empty when none
    std::optional<QString> prev; // the left operand
    bool fresh = false;          // the next digit starts a new operand
    friend bool operator==(const CalcState&, const CalcState&) = default;
};

// A finished calculation, as the history keeps it.
struct CalcRecord {
    QString expression; // "12 × 3"
    QString result;     // "36"
    friend bool operator==(const CalcRecord&, const CalcRecord&) = default;
};

bool isOperatorKey(const QString& key);

// Applies one key; gives the calculation to record when "=" finished one that is no error.
// An unknown key changes nothing.
std::optional<CalcRecord> applyKey(CalcState& state, const QString& key);

} // namespace ravelune::rules::calc
