#include "ui/workspace/ColumnLayout.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ravelune::ui {

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();
// Rounding of the weight arithmetic must not refuse a step that honours the limits.
constexpr double kTolerance = 1e-9;

enum class Column { History, Table, Frise };

struct Limits {
    double low;
    double high;
};

// A column's limits in weight units for one step, given its weight when the step started: the
// pixel limits, widened so that a column already beyond them is not forced back by the step.
Limits limits(Column column, double start, double ppu) {
    switch (column) {
    case Column::History:
        // At 100 px per unit the history column ranges from 2 to 6.2 units. At 200 px per unit,
        // 620 px is only 3.1 units, so the floor of 4 becomes the maximum.
        return {std::min(kHistoryMinPx / ppu, start),
                std::max({kHistoryMaxPx / ppu, kMaxFloorUnits, start})};
    case Column::Table:
        return {std::min(kTableMinPx / ppu, start),
                std::max({kTableMaxPx / ppu, kMaxFloorUnits, start})};
    case Column::Frise:
        break;
    }
    // Without an upper limit, the timeline can take all that the table gives up.
    return {std::min(kFriseMinPx / ppu, start), kUnbounded};
}

double& weight(ColumnWidths& largeurs, Column column) {
    switch (column) {
    case Column::History:
        return largeurs.validation;
    case Column::Table:
        return largeurs.table;
    case Column::Frise:
        break;
    }
    return largeurs.frise;
}

// A JSON number, or a text that is nothing but a decimal number (white space around allowed).
std::optional<double> strictNumber(const Json& value) {
    // Booleans, null and nested values are refused. A text too large for a double becomes infinite
    // and is left to the finite check in readColumns.
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    const QString text = QString::fromStdString(value.get<std::string>());
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

} // namespace

QString separatorName(SeparatorKey key) {
    // The returned text equals the key under which readColumns and writeColumns store the column
    // on the separator's left.
    return key == SeparatorKey::History ? QStringLiteral("validation") : QStringLiteral("table");
}

double pixelsPerUnit(int columnsWidthPx) {
    // kWidthSum is a double, so fractions survive: 1003 px gives 100.3.
    return columnsWidthPx / kWidthSum;
}

std::optional<ColumnWidths> resizeStep(const ColumnWidths& start, SeparatorKey key, double dx,
                                       double ppu) {
    // Written as !(ppu > 0) so that NaN is refused along with zero and negative values.
    if (!(ppu > 0) || !std::isfinite(ppu) || !std::isfinite(dx))
        return std::nullopt;
    const Column colA = key == SeparatorKey::History ? Column::History : Column::Table;
    const Column colB = key == SeparatorKey::History ? Column::Table : Column::Frise;
    ColumnWidths result = start;
    const double startA = weight(result, colA);
    const double startB = weight(result, colB);
    const Limits limA = limits(colA, startA, ppu);
    const Limits limB = limits(colB, startB, ppu);
    const double pairSum = startA + startB;

    // From 2/2/6 at 100 px per unit, moving the table separator by 500 px asks for 7, which is cut
    // to 6.8. The timeline would keep 1.2, below its 2.8, so it is pinned there and the table ends
    // at 5.2.
    double a = std::clamp(startA + dx / ppu, limA.low, limA.high);
    double b = pairSum - a;
    if (b < limB.low) {
        b = limB.low;
        a = pairSum - b;
    }
    if (b > limB.high) {
        b = limB.high;
        a = pairSum - b;
    }
    // A step against a limit is not refused here: it gives back the starting widths, as when
    // history at 2 units is pushed left at 100 px per unit.
    if (a < limA.low - kTolerance || a > limA.high + kTolerance)
        return std::nullopt;
    weight(result, colA) = a;
    weight(result, colB) = b;
    return result;
}

std::array<int, 3> fittedWidths(const ColumnWidths& largeurs, int availablePx,
                                const std::array<int, 3>& leastPx) {
    const std::array<double, 3> weights = {largeurs.validation, largeurs.table, largeurs.frise};
    if (availablePx <= 0 || !(weights[0] + weights[1] + weights[2] > 0))
        return {0, 0, 0};
    const double room = availablePx;
    const double leastSum = leastPx[0] + leastPx[1] + leastPx[2];
    std::array<double, 3> floors{};
    for (std::size_t i = 0; i < 3; ++i)
        floors[i] = leastSum <= room ? leastPx[i] : leastPx[i] * room / leastSum;
    // The columns held at their floor leave the rest to the others; a share that falls under
    // its floor in turn joins them, until every share is at least its floor.
    std::array<bool, 3> held{};
    std::array<double, 3> widths{};
    // Each round that is not settled holds one more column: four rounds settle three.
    for (int round = 0; round <= 3; ++round) {
        double rest = room;
        double freeWeight = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            if (held[i])
                rest -= floors[i];
            else
                freeWeight += weights[i];
        }
        bool settled = true;
        for (std::size_t i = 0; i < 3; ++i) {
            if (held[i]) {
                widths[i] = floors[i];
                continue;
            }
            widths[i] = freeWeight > 0 ? rest * weights[i] / freeWeight : 0;
            if (widths[i] < floors[i] - kTolerance) {
                held[i] = true;
                settled = false;
            }
        }
        if (settled)
            break;
    }
    // Rounded at the cumulative edges, so the three add up to the total exactly.
    const int edge1 = static_cast<int>(std::lround(widths[0]));
    const int edge2 = static_cast<int>(std::lround(widths[0] + widths[1]));
    return {edge1, edge2 - edge1, availablePx - edge2};
}

std::optional<ColumnWidths> readColumns(const Json& member) {
    if (!member.is_object())
        return std::nullopt;
    double values[3] = {};
    const char* names[3] = {"validation", "table", "frise"};
    for (int i = 0; i < 3; ++i) {
        const auto found = member.find(names[i]);
        if (found == member.end())
            return std::nullopt;
        const std::optional<double> parsed = strictNumber(*found);
        // One bad value discards the whole member, because scaling needs all three.
        if (!parsed || !std::isfinite(*parsed) || *parsed <= 0)
            return std::nullopt;
        values[i] = *parsed;
    }
    // Stored proportions count, not absolute values: 1, "1" and 3 sum to 5, so the factor is 2 and
    // the result is 2/2/6.
    const double scaleFactor = kWidthSum / (values[0] + values[1] + values[2]);
    if (!std::isfinite(scaleFactor) || !(scaleFactor > 0))
        return std::nullopt;
    return ColumnWidths{values[0] * scaleFactor, values[1] * scaleFactor, values[2] * scaleFactor};
}

Json writeColumns(const ColumnWidths& largeurs) {
    Json member = Json::object();
    // Plain numbers are written, even if the value was read from a text.
    member["validation"] = largeurs.validation;
    member["table"] = largeurs.table;
    member["frise"] = largeurs.frise;
    return member;
}

} // namespace ravelune::ui
