// Saving and reading one contract in a store of 100,000 and 1,000,000 contracts filled through
// the real save path (records, stamps, search terms, kept versions; see FilledStore.h), on the
// real SQLite file with the interface's settings. A case's first edit (the record it replaces is
// kept) and a repeated edit (a keystroke later) are timed apart, each changing the length of the
// record. Budget at 1,000,000: first and repeated save median <= 0.3 ms, p99 <= 1 ms; read
// median <= 0.3 ms. Anchor: the whole-map rewrite of earlier designs, at only 1,000 contracts.
// The stores are kept under the temporary folder for the next run: --delete-stores deletes them.
#include "BenchMain.h"
#include "FilledStore.h"
#include "RealisticContrat.h"
#include "store/LocalStores.h"
#include "store/SqliteKeyValueStore.h"
#include "store/StoreKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>

using namespace ravelune;

namespace {

constexpr int kSizes[] = {100'000, 1'000'000};

store::LocalStores& storesWith(int contrats) {
    static std::map<int, std::unique_ptr<store::LocalStores>> stores;
    auto& slot = stores[contrats];
    if (!slot)
        slot = bench::filledStores(contrats);
    return *slot;
}

double microsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

void reportPercentiles(benchmark::State& state, const char* name, std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    state.counters[std::string(name) + "_median_us"] = micros[micros.size() / 2];
    state.counters[std::string(name) + "_p99_us"] = micros[micros.size() * 99 / 100];
    state.counters[std::string(name) + "_max_us"] = micros.back();
}

// Each iteration opens another contract spread over the store, as the broker does: its first
// edit keeps the record it replaces, its repeated edit follows it at once.
void BM_saveContrat(benchmark::State& state) {
    const int contrats = int(state.range(0));
    auto& stores = storesWith(contrats);
    const QString user = QStringLiteral("local");
    // Another part of the store at every run: a first edit finds a record no run edited yet.
    const int offset = int(QRandomGenerator::global()->bounded(contrats));
    std::vector<double> first;
    std::vector<double> repeated;
    int i = 0;
    for (auto _ : state) {
        const int n = int((offset + qint64(i++) * 7919) % contrats);
        const QString ref = QString::fromStdString(bench::filledReference(n));
        // Read when the case was opened, before the edit.
        const auto record = stores.contrats().getContrat(user, ref);
        const std::optional<int> version =
            record ? std::optional<int>((*record)["version"].get<int>()) : std::nullopt;
        auto start = std::chrono::steady_clock::now();
        const auto saved = stores.contrats().saveContrat(
            user, ref, bench::workspaceDataOfLength(n, 2), version, store::KeepReason::Return);
        first.push_back(microsSince(start));
        start = std::chrono::steady_clock::now();
        stores.contrats().saveContrat(user, ref, bench::workspaceDataOfLength(n, 3), saved.version);
        repeated.push_back(microsSince(start));
    }
    reportPercentiles(state, "first", first);
    reportPercentiles(state, "repeated", repeated);
}

void BM_getContrat(benchmark::State& state) {
    const int contrats = int(state.range(0));
    auto& stores = storesWith(contrats);
    const int offset = int(QRandomGenerator::global()->bounded(contrats));
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const int n = int((offset + qint64(i++) * 104729) % contrats);
        const auto start = std::chrono::steady_clock::now();
        auto record = stores.contrats().getContrat(
            QStringLiteral("local"), QString::fromStdString(bench::filledReference(n)));
        benchmark::DoNotOptimize(record);
        micros.push_back(microsSince(start));
    }
    reportPercentiles(state, "read", micros);
}

void BM_databaseSize(benchmark::State& state) {
    const int contrats = int(state.range(0));
    storesWith(contrats);
    for (auto _ : state) {
    }
    state.counters["db_MB"] = double(QFileInfo(bench::filledStorePath(contrats)).size()) / 1e6;
}

// The anchor: the whole contract map read, edited and written back as one JSON text at every
// save, as a plain key-value store without members would, at 1,000 contracts.
void BM_wholeMapRewrite(benchmark::State& state) {
    const QString path = QDir::tempPath() + QStringLiteral("/ravelune-bench-whole-map.sqlite3");
    bench::removeStoreFiles(path);
    constexpr char kKey[] = "contrats_entiers";
    {
        auto kv = store::LocalStores::openSqlite(path);
        Json map = Json::object();
        for (int i = 0; i < int(state.range(0)); ++i)
            map[bench::filledReference(i)] =
                bench::realisticContractRecord(bench::filledReference(i), i);
        kv->set(kKey, dumpCompact(map));
    }
    auto kv = store::LocalStores::openSqlite(path);
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Json map = *parseJson(*kv->get(kKey));
        const std::string ref = bench::filledReference((i * 7919) % int(state.range(0)));
        map[ref]["data"] = bench::workspaceDataOfLength(i++, 2);
        kv->set(kKey, dumpCompact(map));
        micros.push_back(microsSince(start));
    }
    reportPercentiles(state, "rewrite", micros);
    kv.reset();
    bench::removeStoreFiles(path);
}

} // namespace

BENCHMARK(BM_wholeMapRewrite)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_saveContrat)->Arg(kSizes[0])->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_getContrat)->Arg(kSizes[0])->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_saveContrat)->Arg(kSizes[1])->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_getContrat)->Arg(kSizes[1])->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_databaseSize)->Arg(kSizes[0])->Arg(kSizes[1])->Iterations(1);

int main(int argc, char** argv) {
    if (bench::takeStoreFlags(argc, argv, {kSizes[0], kSizes[1]}))
        return 0;
    return bench::runBenchmarks(argc, argv);
}
