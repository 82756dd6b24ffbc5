// Saving and reading one contract with 1,000, 10,000 and 100,000 contracts stored, on the real
// SQLite file with its durable settings. Budget at 100,000: median save <= 2 ms, read <= 1 ms.
#include "RealisticContrat.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace ravelune;

namespace {

const QString kPath = QDir::tempPath() + QStringLiteral("/ravelune-bench-contrats.sqlite3");

// One shared database grown to the size each benchmark asks for.
store::LocalStores& storesWith(int contracts) {
    static std::unique_ptr<store::LocalStores> stores;
    static int filled = 0;
    if (!stores) {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(kPath + QLatin1String(suffix));
        stores = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(kPath));
    }
    if (filled < contracts) {
        const std::string record = dumpCompact(bench::realisticContratData(0));
        stores->kv().transaction([&] {
            for (int i = filled; i < contracts; ++i)
                stores->kv().setMember(store::keys::contrats, "REF" + std::to_string(i), record);
        });
        filled = contracts;
    }
    return *stores;
}

void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

void BM_saveContrat(benchmark::State& state) {
    auto& stores = storesWith(int(state.range(0)));
    const Json data = bench::realisticContratData(7);
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        stores.contrats().saveContrat(QStringLiteral("local"),
                                      QStringLiteral("REF%1").arg((i++ * 7919) % state.range(0)),
                                      data, std::nullopt);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    reportPercentiles(state, micros);
}

void BM_getContrat(benchmark::State& state) {
    auto& stores = storesWith(int(state.range(0)));
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto record = stores.contrats().getContrat(
            QStringLiteral("local"), QStringLiteral("REF%1").arg((i++ * 7919) % state.range(0)));
        benchmark::DoNotOptimize(record);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    reportPercentiles(state, micros);
}

void BM_databaseSize(benchmark::State& state) {
    storesWith(int(state.range(0)));
    for (auto _ : state) {
    }
    state.counters["db_MB"] = double(QFileInfo(kPath).size()) / 1e6;
}

} // namespace

// Smallest store first: the database only grows between benchmarks.
BENCHMARK(BM_saveContrat)->Arg(1000)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_getContrat)->Arg(1000)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_saveContrat)->Arg(10000)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_getContrat)->Arg(10000)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_saveContrat)->Arg(100000)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_getContrat)->Arg(100000)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_databaseSize)->Arg(100000)->Iterations(1);

BENCHMARK_MAIN();
