/*
 * Translates a key press into a calculator key in two passes: first by key code, then by the
 * single character typed.
 */
#include "ui/tools/CalcKeyMap.h"

#include "rules/CalcKeys.h"
#include "rules/CalcNumber.h"

namespace ravelune::ui {

namespace calc = rules::calc;

std::optional<QString> calcKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // Shift and the keypad flag pass, since many layouts need Shift for + or *.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    // Before the text test, because Enter and Backspace may carry control characters as text.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString::fromUtf16(calc::kEquals);
    case Qt::Key_Backspace:
        return QString::fromUtf16(calc::kBackspace);
    case Qt::Key_Delete:
        return QString::fromUtf16(calc::kClear);
    default:
        break;
    }
    if (text.size() != 1)
        return std::nullopt;
    const QChar c = text[0];
    // Digits of other scripts are refused, unlike with QChar::isDigit.
    if (c >= u'0' && c <= u'9')
        return text;
    switch (c.unicode()) {
    case u'.':
    case u',':
        return QString::fromUtf16(calc::kPoint);
    case u'+':
        return QString(calc::kPlus);
    case u'-':
        return QString(calc::kMinus);
    case u'*':
        return QString(calc::kTimes);
    case u'/':
        return QString(calc::kDivide);
    case u'=':
        return QString::fromUtf16(calc::kEquals);
    case u'c':
        return QString::fromUtf16(calc::kClear);
    default:
        return std::nullopt;
    }
}

} // namespace ravelune::ui
