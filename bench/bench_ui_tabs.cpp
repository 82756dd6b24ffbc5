// Switching tabs in the whole window: 10 open cases with a realistic content and a reference,
// every one visited once, 100,000 contracts in the SQLite store. Measured from the click on
// another case's tab until that case's panel has painted, with the events of the window processed
// as the event loop would. Budget: at most 5 ms median, 8 ms p99, offscreen and under Xvfb
// (`xvfb-run -a`). Beside it: a full repaint of the unchanged window, and the anchor, a repaint
// of a bare window of the same size with one label.
#include "FullWindow.h"
#include "UiBench.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <vector>

using namespace ravelune;

namespace {

const QString kPath = QDir::tempPath() + QStringLiteral("/ravelune-bench-tabs.sqlite3");

// The process's processor time, all threads: a figure that a busy machine inflates far less than
// the wall clock.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::vector<double> repaintTimes(QWidget& window, int times) {
    std::vector<double> ms;
    for (int n = 0; n < times; ++n) {
        const auto start = std::chrono::steady_clock::now();
        window.repaint();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

void BM_switchTabs(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores = bench::openWorkspacesSqlite(kPath);
    bench::FullWindow full(*stores);
    std::vector<double> later;
    std::vector<double> laterCpu;
    int i = 1;
    for (auto _ : state) {
        const double cpuStart = processCpuMs();
        const double ms = full.show(i++ % bench::kOpenWorkspaces);
        const double cpuMs = processCpuMs() - cpuStart;
        if (ms <= 0) {
            state.SkipWithError("the tab did not switch or its panel did not paint");
            return;
        }
        later.push_back(ms);
        laterCpu.push_back(cpuMs);
    }
    // The share of painting alone: the same window repainted without a switch.
    const std::vector<double> paintOnly = repaintTimes(full.window, 50);
    state.counters["repaint_only_median_ms"] = paintOnly[paintOnly.size() / 2];
    // The anchor: a bare window of the same size with one label, repainted the same way.
    bench::BareWindow bare;
    bare.show();
    QCoreApplication::processEvents();
    const std::vector<double> bareTimes = repaintTimes(bare, 50);
    state.counters["bare_repaint_median_ms"] = bareTimes[bareTimes.size() / 2];
    std::sort(later.begin(), later.end());
    std::sort(laterCpu.begin(), laterCpu.end());
    state.counters["median_ms"] = later[later.size() / 2];
    state.counters["p99_ms"] = later[later.size() * 99 / 100];
    state.counters["max_ms"] = later.back();
    state.counters["cpu_median_ms"] = laterCpu[laterCpu.size() / 2];
}

} // namespace

BENCHMARK(BM_switchTabs)->Iterations(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const int failed = bench::runWidgetBenchmarks(argc, argv);
    bench::removeStore(kPath);
    return failed;
}
