#pragma once

#include "rules/Json.h"

#include <QString>
#include <array>
#include <optional>

// The arithmetic of the three resizable columns of a case panel, free of widgets so that every
// pixel rule can be checked with fixed numbers.
namespace ravelune::ui {

// Relative widths of the history, period-table and timeline columns; they sum to 10. By
// default the table has the room to show every cell of its rows (586 px) in the first window
// (1,440 px of columns), the history form its least width and the timeline the rest.
struct ColumnWidths {
    double validation = 2;
    double table = 4.2;
    double frise = 3.8;
    friend bool operator==(const ColumnWidths&, const ColumnWidths&) = default;
};

inline constexpr double kWidthSum = 10;
// Width of each of the two separators, in pixels.
inline constexpr int kSeparatorWidth = 14;
// One keyboard step on a separator, in pixels.
inline constexpr double kKeyStepPx = 16;

// Column-width limits in pixels. A bounded column may still grow to 4 weight units.
inline constexpr double kHistoryMinPx = 200;
inline constexpr double kHistoryMaxPx = 620;
inline constexpr double kTableMinPx = 230;
inline constexpr double kTableMaxPx = 680;
inline constexpr double kFriseMinPx = 280;
inline constexpr double kMaxFloorUnits = 4;

// A separator, named by the column on its left.
enum class SeparatorKey { History, Table };

// "validation" or "table".
QString separatorName(SeparatorKey key);

// Pixels per weight unit: the columns' rendered widths summed, divided by 10. Zero or less
// means the measure is unusable.
double pixelsPerUnit(int columnsWidthPx);

// One resize step: `dx` pixels of width moved from the column right of the separator to the
// column left of it (negative `dx` moves the other way), starting from `start`. Both columns
// stay within their limits; a column already outside them may stay there but is never pushed
// further out. None when the step does nothing: an unusable measure, a `dx` that is not finite,
// or a step that cannot honour the limits.
std::optional<ColumnWidths> resizeStep(const ColumnWidths& start, SeparatorKey key, double dx,
                                       double ppu);

// The widths the columns are shown at: in proportion to the weights, except that a column whose
// share is under its least width (`leastPx`: under it, its content would be cut) is held there
// and the others share the rest by their weights. The weights themselves are left as they are.
// When not even the least widths fit, they shrink alike. Whole pixels adding up to the total.
std::array<int, 3> fittedWidths(const ColumnWidths& largeurs, int availablePx,
                                const std::array<int, 3>& leastPx);

// The stored member `colonnes`: an object whose three values are numbers (or texts that are
// wholly a decimal number) greater than 0, scaled to sum 10. None otherwise.
std::optional<ColumnWidths> readColumns(const Json& member);
// The member written back: the three weights as numbers.
Json writeColumns(const ColumnWidths& largeurs);

} // namespace ravelune::ui
