// Cost per call of the date reading and month counting that every edit of a case recomputes.
#include "rules/DureesFrise.h"
#include "rules/FormatsFR.h"

#include <QString>
#include <array>
#include <benchmark/benchmark.h>

using namespace ravelune::rules;

namespace {

// The shapes brokers type, read in turn.
const std::array<QString, 6> kSaisies = {
    QStringLiteral("01/02/2024"), QStringLiteral("1/2/24"),           QStringLiteral("01022024"),
    QStringLiteral("15.06.2023"), QStringLiteral(" 31 / 12 / 2022 "), QStringLiteral("31/04/2024"),
};

void parseDateFR(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatsFR::parseDateFR(kSaisies[i]));
        i = (i + 1) % kSaisies.size();
    }
}
BENCHMARK(parseDateFR);

void calcMoisPleinsDetail(benchmark::State& state) {
    // Starts on the 29th-31st force the rolled-over anchor, the costliest path.
    const std::array<std::pair<DateCivile, DateCivile>, 4> intervalles = {{
        {{2020, 1, 1}, {2022, 12, 31}},
        {{2023, 1, 31}, {2023, 3, 1}},
        {{2024, 2, 29}, {2025, 2, 28}},
        {{2022, 3, 1}, {2023, 6, 14}},
    }};
    const DureesFrise durees([] { return 15; });
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [debut, fin] = intervalles[i];
        benchmark::DoNotOptimize(
            ravelune::rules::calcMoisPleinsDetail(debut, fin, durees.reliquatJours()));
        i = (i + 1) % intervalles.size();
    }
}
BENCHMARK(calcMoisPleinsDetail);

} // namespace

BENCHMARK_MAIN();
