// Resident memory of the whole window as a broker has it: 10 open cases with a realistic
// content, every one visited and its timeline drawn, over the user's SQLite file of 100,000
// contracts. Budget: at most 64 MB with the 10 cases (`rss_mb`). Beside it: a bare window of the
// same size with one label (the anchor, `bare_rss_mb`), the same window with one case (whence the
// memory of each further open case, `per_workspace_mb`), and the growth after 200 tab switches
// (`after_switches_mb`, budget: under 2 MB), with the widgets each case's panel holds
// (`widgets_per_case`: each costs its share of the window's style sheet). Each figure is read in
// a fresh process, the kinds taken in turn over several rounds; the medians are reported.
// Runs on the platform of the environment: `xvfb-run -a` for a real X server, the offscreen
// platform otherwise.
#include "FullWindow.h"
#include "UiBench.h"
#include "host/StartupProbe.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

using namespace ravelune;

namespace {

// Set for the copy of this program that measures one window: "bare", or the number of cases.
constexpr char kChildVariable[] = "RAVELUNE_BENCH_MEMORY_CHILD";
constexpr int kRounds = 5;
constexpr int kSwitches = 200;
constexpr int kSettleMs = 700;

const QString kPath = QDir::tempPath() + QStringLiteral("/ravelune-bench-memory.sqlite3");

double residentMb() {
    return static_cast<double>(host::residentKiB()) / 1024.0;
}

int runChild(int argc, char** argv, const QString& kind) {
    QApplication application(argc, argv);
    if (kind == QLatin1String("bare")) {
        bench::BareWindow window;
        window.show();
        bench::settle(kSettleMs);
        std::fprintf(stderr, "rss-mb=%.2f\n", residentMb());
        return 0;
    }
    const int workspaces = kind.toInt();
    store::LocalStores stores(store::LocalStores::openSqlite(kPath));
    // Each run opens its own cases, not those the previous run left in the list.
    stores.kv().remove(store::keys::workspaces);
    bench::FullWindow full(stores, workspaces);
    // Every case seen as a broker reads it: its timeline drawn to the end of its animation.
    for (int i = 0; i < workspaces; ++i) {
        if (full.show(i) < 0)
            return 1;
        bench::settle(kSettleMs);
    }
    const double visited = residentMb();
    qsizetype widgets = 0;
    for (int i = 0; i < workspaces; ++i)
        widgets += full.panel(i)->findChildren<QWidget*>().size();
    for (int n = 0; n < kSwitches; ++n) {
        if (full.show(n % workspaces) < 0)
            return 1;
    }
    bench::settle(kSettleMs);
    std::fprintf(stderr, "rss-mb=%.2f switched-mb=%.2f widgets=%.1f\n", visited, residentMb(),
                 static_cast<double>(widgets) / workspaces);
    return 0;
}

struct Reading {
    double rssMb = 0;
    double switchedMb = 0;
    double widgetsPerCase = 0;
};

std::optional<Reading> measure(const QString& kind) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), kind);
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    child.waitForFinished(300000);
    static const QRegularExpression line(
        QStringLiteral("rss-mb=([0-9.]+)(?: switched-mb=([0-9.]+) widgets=([0-9.]+))?"));
    const QRegularExpressionMatch match =
        line.match(QString::fromLocal8Bit(child.readAllStandardError()));
    if (child.exitCode() != 0 || !match.hasMatch())
        return std::nullopt;
    return Reading{match.captured(1).toDouble(), match.captured(2).toDouble(),
                   match.captured(3).toDouble()};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_memoryWithOpenWorkspaces(benchmark::State& state) {
    static const bool filled = [] {
        bench::openWorkspacesSqlite(kPath);
        return true;
    }();
    Q_UNUSED(filled);
    std::vector<double> bare, one, ten, switched;
    double widgetsPerCase = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const std::optional<Reading> b = measure(QStringLiteral("bare"));
            const std::optional<Reading> o = measure(QStringLiteral("1"));
            const std::optional<Reading> t = measure(QString::number(bench::kOpenWorkspaces));
            if (!b || !o || !t) {
                state.SkipWithError("a window did not report its memory");
                return;
            }
            bare.push_back(b->rssMb);
            one.push_back(o->rssMb);
            ten.push_back(t->rssMb);
            switched.push_back(t->switchedMb - t->rssMb);
            widgetsPerCase = t->widgetsPerCase;
        }
    }
    state.counters["rss_mb"] = median(ten);
    state.counters["rss_mb_max"] = *std::max_element(ten.begin(), ten.end());
    state.counters["bare_rss_mb"] = median(bare);
    state.counters["one_case_rss_mb"] = median(one);
    state.counters["per_case_mb"] = (median(ten) - median(one)) / (bench::kOpenWorkspaces - 1);
    state.counters["after_switches_mb"] = median(switched);
    state.counters["widgets_per_case"] = widgetsPerCase;
    bench::removeStore(kPath);
}

} // namespace

BENCHMARK(BM_memoryWithOpenWorkspaces)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench::useOffscreenUnlessDisplayed();
    const QString child = qEnvironmentVariable(kChildVariable);
    if (!child.isEmpty())
        return runChild(argc, argv, child);
    QCoreApplication application(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
