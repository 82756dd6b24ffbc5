/*
 * Maps the places in a row of cases to the digits 1 to 9 and back, and appends a shortcut's text
 * to a tooltip. digitFor and positionFor share the rule that 9 stands for the last place, so they
 * must change together.
 */
#include "ui/common/WorkspaceShortcuts.h"

namespace ravelune::ui::workspaceShortcuts {

namespace {
constexpr int kLastDigit = 9;
} // namespace

std::optional<int> digitFor(int position, int count) {
    if (position < 0 || position >= count)
        return std::nullopt;
    // With 12 cases, position 11 gives 9 and positions 8 to 10 give none.
    if (position == count - 1 && position >= kLastDigit - 1)
        return kLastDigit;
    if (position < kLastDigit - 1)
        return position + 1;
    return std::nullopt;
}

std::optional<int> positionFor(int digit, int count) {
    if (digit < 1 || digit > kLastDigit || count <= 0)
        return std::nullopt;
    // Tested before the range check: with 3 cases, 9 still reaches position 2, although digitFor
    // names it 3.
    if (digit == kLastDigit)
        return count - 1;
    if (digit > count)
        return std::nullopt;
    return digit - 1;
}

QString withShortcut(const QString& tooltip, const QKeySequence& shortcut) {
    // The portable text reads the same on every workstation ("Ctrl+T").
    return tooltip + QStringLiteral(" (") + shortcut.toString(QKeySequence::PortableText) +
           QLatin1Char(')');
}

} // namespace ravelune::ui::workspaceShortcuts
