// Export and restore of a backup with 100,000 contracts of about 4 KB, on real SQLite files with
// their durable settings, run in place and as the settings run them (on the backup worker, over
// a connection of its own, progress queued to the main thread). Budget: each under 10 s,
// resident memory growing by less than 100 MB (streamed, never the whole file or map in memory).
// The restore a broker meets replaces a store already holding 100,000 contracts (filled through
// the real save path, see FilledStore.h) and is timed to the window being usable again: the
// restore on the worker, the store closed and opened again as the restart does (closing
// checkpoints what the restore wrote), a case opened and saved. Budget for that whole path: under
// 20 s. The index rebuild that follows runs in the background while the window is used; its
// time is reported beside it.
#include "BenchMain.h"
#include "FilledStore.h"
#include "RealisticContrat.h"
#include "session/WorkspaceManager.h"
#include "store/BackupFile.h"
#include "store/BackupWorker.h"
#include "store/ContratIndexWorker.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>

using namespace ravelune;

namespace {

constexpr int kContrats = 100000;
const QString kDir = QDir::tempPath() + QStringLiteral("/ravelune-bench-backup");

void removeStore(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    }
    return -1;
}

// Starts a peak measurement: the peak is reset to what is resident now.
long startPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKiB("VmRSS");
}

// The source store, filled once: every contract a realistic case of its own.
std::unique_ptr<store::KeyValueStore>& source() {
    static std::unique_ptr<store::KeyValueStore> kv = [] {
        QDir().mkpath(kDir);
        const QString path = kDir + QStringLiteral("/source.sqlite3");
        removeStore(path);
        auto store = store::LocalStores::openSqlite(path);
        int i = 0;
        store->setObject(store::keys::contrats, [&](std::string& name, std::string& value) {
            if (i == kContrats)
                return false;
            name = "REF" + std::to_string(i);
            Json record{{"user_id", "local"},
                        {"ref", name},
                        {"data", bench::realisticContratData(i)},
                        {"version", 0},
                        {"updated_at", "2026-01-01T00:00:00.000Z"}};
            value = dumpCompact(record);
            ++i;
            return true;
        });
        store->set(store::keys::config, R"({"ravelune":{"ri_mois":{"auto":48,"moto":24}}})");
        store->set(store::keys::preferences,
                   R"({"colonnes":{"validation":1,"table":1,"frise":1}})");
        return store;
    }();
    return kv;
}

const QString kBackup = kDir + QStringLiteral("/sauvegarde.json");

void report(benchmark::State& state, double seconds, long rssBefore, qint64 bytes) {
    state.counters["seconds"] = seconds;
    state.counters["MB_per_s"] = double(bytes) / 1e6 / seconds;
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["peak_rss_growth_MB"] = double(statusKiB("VmHWM") - rssBefore) / 1024.0;
}

// Runs the job on this thread, or on the worker over `store`, waiting for its end in an event
// loop and counting the progress reports that reach this thread; whether it succeeded.
bool runJob(store::KeyValueStore& store, const store::BackupWorker::Job& job, bool onWorker,
            benchmark::State& state) {
    if (!onWorker)
        return job(store, {});
    store::BackupWorker worker(store);
    int reports = 0;
    QObject::connect(&worker, &store::BackupWorker::progressed, [&reports] { ++reports; });
    bool ok = false;
    QEventLoop loop;
    worker.run(job, [&](bool done) {
        ok = done;
        loop.quit();
    });
    if (worker.busy())
        loop.exec();
    state.counters["progress_reports"] = reports;
    return ok;
}

// Argument: 0 on the asking thread, 1 on the worker.
void BM_export(benchmark::State& state) {
    auto& store = source();
    for (auto _ : state) {
        const long before = startPeak();
        const auto start = std::chrono::steady_clock::now();
        const bool written = runJob(
            *store,
            [](store::KeyValueStore& own, const store::BackupProgressFn& progress) {
                return store::exportBackup(own, kBackup, progress);
            },
            state.range(0) != 0, state);
        if (!written)
            state.SkipWithError("export failed");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        report(state, seconds, before, QFileInfo(kBackup).size());
    }
}

void BM_restore(benchmark::State& state) {
    const QString path = kDir + QStringLiteral("/target.sqlite3");
    for (auto _ : state) {
        state.PauseTiming();
        removeStore(path);
        auto target = store::LocalStores::openSqlite(path);
        target->set(store::keys::contrats, R"({"OLD":{"ref":"OLD"}})");
        state.ResumeTiming();
        const long before = startPeak();
        const auto start = std::chrono::steady_clock::now();
        QFile file(kBackup);
        file.open(QIODevice::ReadOnly);
        const bool restored = runJob(
            *target,
            [&](store::KeyValueStore& own, const store::BackupProgressFn& progress) {
                const auto check = store::checkBackup(file, progress);
                return check && store::restoreBackup(own, file, *check, progress);
            },
            state.range(0) != 0, state);
        if (!restored)
            state.SkipWithError("restore failed");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        report(state, seconds, before, file.size());
        // Read on this thread's own connection: the worker's commit is seen.
        if (target->memberCount(store::keys::contrats) != std::size_t(kContrats))
            state.SkipWithError("contracts missing after the restore");
    }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Over a copy of the filled store, as the settings run it, until the window is usable again.
void BM_restoreOverFilledStore(benchmark::State& state) {
    const QString path = kDir + QStringLiteral("/target-filled.sqlite3");
    // Filled once, then closed: its file holds everything, without a journal.
    bench::filledStores(kContrats).reset();
    if (!QFileInfo::exists(kBackup))
        state.SkipWithError("run BM_export first: the backup file is missing");
    for (auto _ : state) {
        state.PauseTiming();
        bench::removeStoreFiles(path);
        QFile::copy(bench::filledStorePath(kContrats), path);
        auto stores = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(path));
        state.ResumeTiming();
        const long before = startPeak();
        const auto start = std::chrono::steady_clock::now();
        QFile file(kBackup);
        file.open(QIODevice::ReadOnly);
        const bool restored = runJob(
            stores->kv(),
            [&](store::KeyValueStore& own, const store::BackupProgressFn& progress) {
                const auto check = store::checkBackup(file, progress);
                return check && store::restoreBackup(own, file, *check, progress);
            },
            true, state);
        if (!restored) {
            state.SkipWithError("restore failed");
            break;
        }
        state.counters["restore_s"] = secondsSince(start);
        // The restart: the store closed, then opened again, a case opened and saved.
        stores.reset();
        stores = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(path));
        {
            store::WorkspaceManager manager(*stores);
            store::WorkspaceRecord* ws = manager.wsAdd();
            manager.loadByRef(ws, QStringLiteral("REF7"));
            manager.saveNow(ws);
            if (ws->saveState != store::SaveState::Saved)
                state.SkipWithError("the first case could not be opened and saved");
        }
        state.counters["usable_s"] = secondsSince(start);
        state.counters["peak_rss_growth_MB"] = double(statusKiB("VmHWM") - before) / 1024.0;
        state.PauseTiming();
        const auto indexing = std::chrono::steady_clock::now();
        store::ContratIndexWorker indexer(stores->kv());
        QEventLoop loop;
        QObject::connect(&indexer, &store::ContratIndexWorker::finished, &loop, &QEventLoop::quit);
        indexer.start();
        if (indexer.busy())
            loop.exec();
        state.counters["index_rebuild_s"] = secondsSince(indexing);
        stores.reset();
        bench::removeStoreFiles(path);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_export)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_restore)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_restoreOverFilledStore)->Iterations(1)->Unit(benchmark::kSecond);

// The worker reports its end through the event loop.
int main(int argc, char** argv) {
    if (bench::takeStoreFlags(argc, argv, {kContrats}))
        return 0;
    QCoreApplication application(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
