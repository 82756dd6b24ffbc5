// From the start of the process to the first painted window, with 10 open cases to restore (7
// with a reference and a realistic saved content, 3 new ones whose content is in the list), on
// the real SQLite file. The same run times a bare window of the same size with one label started
// the same way (the anchor: what any Qt program pays for its first window, the font database
// included), each bare start followed by a program start; the program's median divided by the
// bare one is the `ratio` counter of the program's line. Budgets: under 400 ms, ratio at most 1.5.
// The resident memory is read once every open case has been shown, as a broker going through
// the tabs leaves the window (`visitedWorkspacesMemory`, budget: at most 64 MB), beside the bare
// window's at its first frame (`bare_rss_mb`).
// Each line also gives the processor time of the process up to its first frame (`cpu_ms`, all
// threads) and the program's line the ratio of those (`cpu_ratio`): on a busy machine the clock
// times stretch with the load, these hardly move.
// Two more lines start over a store of a million contracts (the search benchmarks' store, made
// when missing): with its index current, and as a restore leaves it, the index to be built
// again. Budget: the first frame after a restore as fast as a start with the index current
// (`ratio` of the restored line at most 1.2).
// Runs on the platform of the environment: `xvfb-run -a` for a real X server,
// QT_QPA_PLATFORM=offscreen otherwise.
#include "RealisticContrat.h"
#include "SearchStore.h"
#include "UiBench.h"
#include "host/Launcher.h"
#include "host/StartupProbe.h"
#include "session/WorkspaceManager.h"
#include "store/ContratSearch.h"
#include "store/LocalStores.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <sqlite3.h>
#include <utility>
#include <vector>

using namespace ravelune;

namespace {

// Set for the copy of this program that starts as the real executable would ("program"), or as
// an empty window of the same size ("bare").
constexpr char kChildVariable[] = "RAVELUNE_BENCH_RUN_LAUNCHER";
constexpr QSize kWindowSize(1500, 940);

int runBareWindow(int argc, char* argv[]) {
    QApplication application(argc, argv);
    bench::BareWindow window;
    window.resize(kWindowSize);
    host::StartupProbe probe(window);
    window.show();
    return application.exec();
}

struct FirstFrames {
    std::vector<double> ms;
    std::vector<double> cpuMs;
    double rssMb = 0;
};

Json contratData(int seed) {
    Json data = bench::realisticContratData(seed);
    data.erase("dateEffet");
    data.erase("motoMode");
    return data;
}

// The user's data folder of the measured runs, with its ten open cases.
const QTemporaryDir& seededHome() {
    static QTemporaryDir home;
    static const bool seeded = [] {
        const QString path = home.filePath(QStringLiteral("fr.velmar.ostrel/ravelune.sqlite3"));
        store::LocalStores stores(store::LocalStores::openSqlite(path));
        store::WorkspaceManager manager(stores);
        for (int i = 0; i < 10; ++i) {
            store::WorkspaceRecord* ws = manager.wsAdd();
            ws->data = contratData(i);
            if (i < 7) {
                manager.loadByRef(ws, QStringLiteral("AB-%1-CD").arg(100 + i));
                ws->data = contratData(i);
                manager.saveNow(ws);
            } else {
                manager.markDirty(ws);
            }
        }
        manager.persist();
        return true;
    }();
    Q_UNUSED(seeded);
    return home;
}

struct FirstFrame {
    double ms = 0;
    double cpuMs = 0;
    double rssMb = 0;
};

// One start of this program as `kind`, from the process start to its first frame; nothing when
// the window did not report it.
std::optional<FirstFrame> startOnce(const char* kind, const QTemporaryDir& home = seededHome()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), QLatin1String(kind));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("RAVELUNE_STARTUP_PROBE"), QStringLiteral("close"));
    static const QRegularExpression probe(
        QStringLiteral("painted-at-ms=(\\d+) rss-kb=(\\d+) cpu-ms=(\\d+)"));
    QProcess program;
    program.setProcessEnvironment(env);
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    program.start(QCoreApplication::applicationFilePath(), {});
    program.waitForFinished(60000);
    const QRegularExpressionMatch match =
        probe.match(QString::fromLocal8Bit(program.readAllStandardError()));
    if (!match.hasMatch())
        return std::nullopt;
    return FirstFrame{double(match.captured(1).toLongLong() - started),
                      match.captured(3).toDouble(), match.captured(2).toDouble() / 1024.0};
}

constexpr int kStarts = 10;

// One start of the program that shows every open case once its first frame is painted: the
// resident memory, in MB, once the last case has painted; nothing when it did not report it.
std::optional<double> visitedOnce() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("program"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), seededHome().path());
    env.insert(QStringLiteral("RAVELUNE_STARTUP_PROBE"), QStringLiteral("visit"));
    static const QRegularExpression visited(
        QStringLiteral("ravelune-visited cases=(\\d+) rss-kb=(\\d+)"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(), {});
    program.waitForFinished(60000);
    const QRegularExpressionMatch match =
        visited.match(QString::fromLocal8Bit(program.readAllStandardError()));
    if (!match.hasMatch() || match.captured(1).toInt() != 10)
        return std::nullopt;
    return match.captured(2).toDouble() / 1024.0;
}

// Bare and program starts taken in turn, so that both kinds meet the same load of the machine
// (a busy spell would otherwise fall on one kind only and move the ratio); made once, read by
// both lines.
const std::pair<FirstFrames, FirstFrames>& alternateStarts() {
    static const std::pair<FirstFrames, FirstFrames> starts = [] {
        std::pair<FirstFrames, FirstFrames> both;
        for (int i = 0; i < kStarts; ++i) {
            for (FirstFrames* frames : {&both.first, &both.second}) {
                const std::optional<FirstFrame> frame =
                    startOnce(frames == &both.first ? "bare" : "program");
                if (!frame)
                    return std::pair<FirstFrames, FirstFrames>{};
                frames->ms.push_back(frame->ms);
                frames->cpuMs.push_back(frame->cpuMs);
                frames->rssMb = std::max(frames->rssMb, frame->rssMb);
            }
        }
        return both;
    }();
    return starts;
}

// Reports the starts of one kind as the line's iterations.
bool report(benchmark::State& state, const FirstFrames& frames) {
    if (frames.ms.size() != static_cast<std::size_t>(kStarts)) {
        state.SkipWithError("the window did not report its first frame");
        return false;
    }
    std::size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(frames.ms[i++] / 1000.0);
    state.counters["first_frame_rss_mb_max"] = frames.rssMb;
    return true;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

constexpr int kLargeStore = 1'000'000;

// A user's data folder whose database is the large store, indexed.
const QTemporaryDir& largeStoreHome() {
    static QTemporaryDir home;
    static const bool made = [] {
        const auto stores = bench::searchStore(kLargeStore);
        if (!stores->contrats().indexIsCurrent())
            stores->contrats().rebuildIndex();
        QDir().mkpath(home.filePath(QStringLiteral("fr.velmar.ostrel")));
        return QFile::link(bench::storePath(kLargeStore),
                           home.filePath(QStringLiteral("fr.velmar.ostrel/ravelune.sqlite3")));
    }();
    Q_UNUSED(made);
    return home;
}

// The index as a restore leaves it (to be built again), or current. Its rows are those of the
// records either way: a rebuild stopped by the end of a start only wrote them again.
void setIndexCurrent(bool current) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(bench::storePath(kLargeStore)).constData(), &db);
    const std::string layout = std::to_string(store::contratSearch::kLayout);
    const std::string sql =
        current ? "DELETE FROM kv_search_rebuild; INSERT INTO kv_search_layout (key, layout) "
                  "VALUES ('" +
                      std::string(store::keys::contrats) + "', " + layout +
                      ") ON CONFLICT (key) DO UPDATE SET layout = excluded.layout;"
                : "DELETE FROM kv_search_rebuild; DELETE FROM kv_search_layout;";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Starts with the index current and after a restore, in turn.
const std::pair<FirstFrames, FirstFrames>& largeStoreStarts() {
    static const std::pair<FirstFrames, FirstFrames> starts = [] {
        std::pair<FirstFrames, FirstFrames> both;
        const QTemporaryDir& home = largeStoreHome();
        for (int i = 0; i < kStarts; ++i) {
            for (FirstFrames* frames : {&both.first, &both.second}) {
                setIndexCurrent(frames == &both.first);
                const std::optional<FirstFrame> frame = startOnce("program", home);
                if (!frame)
                    return std::pair<FirstFrames, FirstFrames>{};
                frames->ms.push_back(frame->ms);
                frames->cpuMs.push_back(frame->cpuMs);
                frames->rssMb = std::max(frames->rssMb, frame->rssMb);
            }
        }
        setIndexCurrent(true);
        return both;
    }();
    return starts;
}

void bareWindowToFirstPaint(benchmark::State& state) {
    const FirstFrames& bare = alternateStarts().first;
    if (report(state, bare))
        state.counters["cpu_ms"] = median(bare.cpuMs);
}
BENCHMARK(bareWindowToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStarts);

void startupToFirstPaint(benchmark::State& state) {
    const auto& [bare, program] = alternateStarts();
    if (!report(state, program))
        return;
    const double cpuMs = median(program.cpuMs);
    state.counters["cpu_ms"] = cpuMs;
    state.counters["ratio"] = median(program.ms) / median(bare.ms);
    state.counters["cpu_ratio"] = cpuMs / median(bare.cpuMs);
}
BENCHMARK(startupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kStarts);

void visitedWorkspacesMemory(benchmark::State& state) {
    std::vector<double> rss;
    for (auto _ : state) {
        const std::optional<double> mb = visitedOnce();
        if (!mb) {
            state.SkipWithError("the window did not report its memory after the visits");
            return;
        }
        rss.push_back(*mb);
    }
    std::sort(rss.begin(), rss.end());
    state.counters["rss_mb"] = median(rss);
    state.counters["rss_mb_max"] = rss.back();
    const FirstFrames& bare = alternateStarts().first;
    state.counters["bare_rss_mb"] = bare.rssMb;
}
BENCHMARK(visitedWorkspacesMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

void largeStoreToFirstPaint(benchmark::State& state) {
    const FirstFrames& indexed = largeStoreStarts().first;
    if (report(state, indexed))
        state.counters["cpu_ms"] = median(indexed.cpuMs);
}
BENCHMARK(largeStoreToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStarts);

void afterRestoreToFirstPaint(benchmark::State& state) {
    const auto& [indexed, restored] = largeStoreStarts();
    if (!report(state, restored))
        return;
    state.counters["cpu_ms"] = median(restored.cpuMs);
    state.counters["ratio"] = median(restored.ms) / median(indexed.ms);
}
BENCHMARK(afterRestoreToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kStarts);

} // namespace

int main(int argc, char* argv[]) {
    const QString child = qEnvironmentVariable(kChildVariable);
    if (child == QLatin1String("bare"))
        return runBareWindow(argc, argv);
    if (!child.isEmpty())
        return host::launch(argc, argv);
    // The starts inherit the platform: without a display, the offscreen one.
    bench::useOffscreenUnlessDisplayed();
    QCoreApplication application(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
