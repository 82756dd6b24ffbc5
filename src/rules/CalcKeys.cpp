/*
 * Runs the keypad as a small state machine: applyKey sends each key to one branch, which edits the
 * CalcState in place. Operators store the left operand and set `fresh`, so the next digit or point
 * replaces the display instead of extending it. Only "=" can produce a record.
 */
#include "rules/CalcKeys.h"

#include "rules/CalcNumber.h"
#include "rules/LectureTexte.h"

namespace ravelune::rules::calc {

namespace {

bool isDigitKey(const QString& key) {
    return key.size() == 1 && lecture::estChiffre(key[0]);
}

void typeDigit(CalcState& state, const QString& digit) {
    if (state.fresh) {
        state.display = digit;
        state.fresh = false;
    } else if (state.display == u"0") {
        state.display = digit;
    } else if (state.display.size() < kMaxDigitsLength) {
        state.display += digit;
    }
}

void typePoint(CalcState& state) {
    if (state.fresh) {
        state.display = QStringLiteral("0.");
        state.fresh = false;
    } else if (!state.display.contains(u'.')) {
        state.display += u'.';
    }
}

// For 2 + 3 × 4, pressing × first shows 5, so the result is 20. A second operator in a row only
// replaces the sign, since `fresh` skips the evaluation.
void pressOperator(CalcState& state, const QString& op) {
    // Chained without precedence: the pending step is worked out before the next one.
    if (!state.op.isEmpty() && !state.fresh && state.prev)
        state.display = evaluate(*state.prev, state.op[0], state.display);
    state.prev = state.display;
    state.op = op;
    state.fresh = true;
}

std::optional<CalcRecord> pressEquals(CalcState& state) {
    if (state.op.isEmpty() || !state.prev)
        return std::nullopt;
    // Built before the result overwrites the display. Straight after an operator the display still
    // holds the left operand, so "5 +" then "=" gives 10.
    const QString expression = *state.prev + u' ' + state.op + u' ' + state.display;
    state.display = evaluate(*state.prev, state.op[0], state.display);
    state.op.clear();
    state.prev.reset();
    state.fresh = true;
    // A division by zero stays on display but is not recorded; the next digit replaces it.
    if (state.display.startsWith(u"Err"))
        return std::nullopt;
    return CalcRecord{expression, state.display};
}

} // namespace

bool isOperatorKey(const QString& key) {
    return key.size() == 1 &&
           (key[0] == kPlus || key[0] == kMinus || key[0] == kTimes || key[0] == kDivide);
}

std::optional<CalcRecord> applyKey(CalcState& state, const QString& key) {
    if (key == kClear) {
        state = CalcState();
    } else if (key == kBackspace) {
        if (state.display.size() > 1)
            state.display.chop(1);
        else
            state.display = QStringLiteral("0");
    } else if (isDigitKey(key)) {
        typeDigit(state, key);
    } else if (key == kPoint) {
        typePoint(state);
    } else if (isOperatorKey(key)) {
        pressOperator(state, key);
    } else if (key == kEquals) {
        return pressEquals(state);
    }
    return std::nullopt;
}

} // namespace ravelune::rules::calc
