// Switching tabs in the whole window: 10 open cases with a realistic content and a reference,
// 100,000 contracts in the SQLite store. Measured from the click on another case's tab until
// that case's panel has painted, with the events of the window processed as the event loop
// would. A full repaint of the unchanged window is reported beside it. The first visit of a case
// builds its panel (reported apart); every later switch only shows it. Budget for a later switch:
// under 16 ms (one frame).
#include "RealisticContrat.h"
#include "app/ContentArea.h"
#include "app/MainWindow.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"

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
constexpr int kContracts = 100'000;
constexpr int kOpenWorkspaces = 10;

QString reference(int i) {
    return QStringLiteral("AB-%1-CD").arg(100 + i, 3, 10, QLatin1Char('0'));
}

// The store grown to 100,000 realistic contracts, the open cases' references among them.
std::unique_ptr<store::LocalStores> filledSqlite() {
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(kPath + QLatin1String(suffix));
    auto stores = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(kPath));
    stores->kv().transaction([&] {
        for (int i = 0; i < kContracts; ++i) {
            const std::string ref =
                i < kOpenWorkspaces ? reference(i).toStdString() : "REF" + std::to_string(i);
            stores->kv().setMember(store::keys::contrats, ref,
                                   dumpCompact(bench::realisticContractRecord(ref, i)));
        }
    });
    return stores;
}

struct Switches {
    std::vector<double> firstVisits;
    std::vector<double> later;
    std::vector<double> laterCpu;
};

// The process's processor time, all threads: a figure that a busy machine inflates far less than
// the wall clock.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Notes the first paint of the watched widget.
class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// From the click until the panel of the case has painted (a frame at most 1 s away).
double clickUntilPainted(app::MainWindow& window, ui::WorkspaceTab* tab, const QString& wsId) {
    const auto start = std::chrono::steady_clock::now();
    tab->click();
    QWidget* panel = window.content().panelOf(wsId);
    PaintWatch watch;
    panel->installEventFilter(&watch);
    while (!watch.painted && std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
        QCoreApplication::processEvents();
    const auto end = std::chrono::steady_clock::now();
    panel->removeEventFilter(&watch);
    return watch.painted ? std::chrono::duration<double, std::milli>(end - start).count() : -1;
}

void BM_switchTabs(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores = filledSqlite();
    app::MainWindow window(*stores);
    window.show();
    QCoreApplication::processEvents();
    store::WorkspaceManager& manager = window.manager();
    std::vector<QString> ids;
    for (int i = 0; i < kOpenWorkspaces; ++i) {
        store::WorkspaceRecord* ws = i == 0 ? manager.activeWs() : manager.wsAdd();
        manager.loadByRef(ws, reference(i));
        ids.push_back(ws->id);
    }
    auto* tabs = window.findChild<ui::WorkspaceTabs*>();
    QCoreApplication::processEvents();

    Switches times;
    std::vector<bool> visited(ids.size(), false);
    visited.back() = true; // the last one added is shown
    int i = 0;
    for (auto _ : state) {
        const std::size_t target = static_cast<std::size_t>(i++ % kOpenWorkspaces);
        const double cpuStart = processCpuMs();
        const double ms = clickUntilPainted(window, tabs->tab(ids[target]), ids[target]);
        const double cpuMs = processCpuMs() - cpuStart;
        if (manager.activeWsId() != ids[target] || ms < 0) {
            state.SkipWithError("the tab did not switch or its panel did not paint");
            return;
        }
        (visited[target] ? times.later : times.firstVisits).push_back(ms);
        if (visited[target])
            times.laterCpu.push_back(cpuMs);
        visited[target] = true;
    }
    // The share of painting alone: the same window repainted without a switch.
    std::vector<double> paintOnly;
    for (int n = 0; n < 50; ++n) {
        const auto start = std::chrono::steady_clock::now();
        window.repaint();
        paintOnly.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(paintOnly.begin(), paintOnly.end());
    state.counters["repaint_only_median_ms"] = paintOnly[paintOnly.size() / 2];
    std::sort(times.later.begin(), times.later.end());
    std::sort(times.firstVisits.begin(), times.firstVisits.end());
    if (!times.later.empty()) {
        state.counters["median_ms"] = times.later[times.later.size() / 2];
        state.counters["p99_ms"] = times.later[times.later.size() * 99 / 100];
        state.counters["max_ms"] = times.later.back();
        std::sort(times.laterCpu.begin(), times.laterCpu.end());
        state.counters["cpu_median_ms"] = times.laterCpu[times.laterCpu.size() / 2];
    }
    if (!times.firstVisits.empty())
        state.counters["first_visit_median_ms"] = times.firstVisits[times.firstVisits.size() / 2];
}

} // namespace

BENCHMARK(BM_switchTabs)->Iterations(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
