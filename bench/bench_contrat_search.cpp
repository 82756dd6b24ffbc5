// Finding saved cases among 100,000 and 1,000,000 contracts on the real SQLite file. Budget:
// results for each keystroke < 30 ms at the 99th percentile at both sizes; a contract save with
// its index update <= 2 ms median; indexing the whole store in one unit < 10 s at 100,000. On a
// shared machine the times follow its load (the CPU time of the rebuild much less): compare runs
// made under the same load, noted with each figure.
// The stores are kept in the temporary folder between runs (4.7 GB at a million contracts, some
// minutes to write): a file holding the expected count of contracts is used as it is.
#include "RealisticContrat.h"
#include "SearchStore.h"
#include "rules/CorrectionsCles.h"
#include "store/ContratIndexWorker.h"
#include "store/ContratSearch.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <thread>

using namespace ravelune;
using bench::reference;
using bench::storePath;

namespace {

// One shared store per size, kept from an earlier run when it has them all; a new one has no
// index: the first benchmark builds it.
store::LocalStores& stores(int contracts) {
    static std::map<int, std::unique_ptr<store::LocalStores>> opened;
    auto& slot = opened[contracts];
    if (!slot)
        slot = bench::searchStore(contracts);
    return *slot;
}

store::LocalStores& indexedStores(int contracts) {
    auto& s = stores(contracts);
    if (!s.contrats().indexIsCurrent())
        s.contrats().rebuildIndex();
    return s;
}

double elapsedUs(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}

void BM_rebuildIndex(benchmark::State& state) {
    auto& s = stores(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.contrats().rebuildIndex([](int, int) {});
        state.counters["seconds"] = elapsedUs(start) / 1e6;
    }
}

// Every prefix of each query, as typed.
void BM_findPerKeystroke(benchmark::State& state) {
    auto& s = indexedStores(static_cast<int>(state.range(0)));
    // Second argument 0: frequent words, plates, a reference, a prefix that matches nothing,
    // one letter. 1: harder ones: an old reference (few matches, saved long ago), a prefix of
    // two letters shared by few plates, and two words common alone but rarely together.
    const QStringList queries =
        state.range(1) == 0 ? QStringList{QStringLiteral("dupont"), QStringLiteral("helene gar"),
                                          QStringLiteral("AB-123"), QStringLiteral("ax-2024-10123"),
                                          QStringLiteral("zzz"),    QStringLiteral("jean-pierre"),
                                          QStringLiteral("ab 1"),   QStringLiteral("e")}
                            : QStringList{QStringLiteral("ax-2020-100012"), QStringLiteral("qw"),
                                          QStringLiteral("claire 4"), QStringLiteral("mercier 96")};
    std::vector<double> micros;
    for (auto _ : state) {
        for (const QString& query : queries) {
            for (qsizetype typed = 1; typed <= query.size(); ++typed) {
                const auto start = std::chrono::steady_clock::now();
                auto found = s.contrats().findContrats(query.left(typed), 50);
                benchmark::DoNotOptimize(found);
                micros.push_back(elapsedUs(start));
            }
        }
    }
    reportPercentiles(state, micros);
}

void BM_saveContratIndexed(benchmark::State& state) {
    const int contracts = static_cast<int>(state.range(0));
    auto& s = indexedStores(contracts);
    Json data = bench::realisticContratData(7);
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const int n = (i++ * 7919) % contracts;
        data[store::workspaceKeys::corrections][rules::correctionKeys::nomSouscripteur] =
            "Nouveau Nom " + std::to_string(i);
        const auto start = std::chrono::steady_clock::now();
        s.contrats().saveContrat(QStringLiteral("local"), QString::fromStdString(reference(n)),
                                 data, std::nullopt);
        micros.push_back(elapsedUs(start));
    }
    reportPercentiles(state, micros);
}

// What the index adds to a save: the record's terms and their rows, inside the save's unit.
void BM_indexUpdateOnly(benchmark::State& state) {
    const int contracts = static_cast<int>(state.range(0));
    auto& s = stores(contracts);
    Json record = bench::realisticContractRecord("", 7);
    record["updated_at"] = "2026-12-15T12:00:00.000Z";
    std::vector<double> micros;
    s.kv().transaction([&] {
        int i = 0;
        for (auto _ : state) {
            const std::string ref = reference((i++ * 7919) % contracts);
            record["ref"] = ref;
            record["data"][store::workspaceKeys::corrections]
                  [rules::correctionKeys::nomSouscripteur] = "Autre Nom " + std::to_string(i);
            const auto start = std::chrono::steady_clock::now();
            s.kv().setMemberTerms(store::keys::contrats, ref,
                                  store::contratSearch::termsOf(record));
            micros.push_back(elapsedUs(start));
        }
    });
    reportPercentiles(state, micros);
}

// Saves of the interface thread while the index is rebuilt a few contracts at a time on a worker
// (one save per frame): what a save waits for the worker's lock shows in its p99 and max, against
// the same saves without the worker (BM_saveContratIndexed). Also reports the worker's pace.
// The index is left to be built again in one unit by the next benchmark that needs it: rows
// written one by one leave its trees less packed, which would slow the searches measured later.
void BM_saveDuringIndexRebuild(benchmark::State& state) {
    const int contracts = static_cast<int>(state.range(0));
    auto& s = indexedStores(contracts);
    Json data = bench::realisticContratData(7);
    std::vector<double> micros;
    const auto started = std::chrono::steady_clock::now();
    // Finished when no mark is left.
    qint64 indexed = contracts;
    {
        store::ContratIndexWorker worker(s.kv());
        s.kv().transaction([&] { s.kv().setTermsLayout(store::keys::contrats, 0); });
        worker.start();
        int i = 0;
        for (auto _ : state) {
            const int n = (i++ * 7919) % contracts;
            data[store::workspaceKeys::corrections][rules::correctionKeys::nomSouscripteur] =
                "Pendant Index " + std::to_string(i);
            const auto start = std::chrono::steady_clock::now();
            s.contrats().saveContrat(QStringLiteral("local"), QString::fromStdString(reference(n)),
                                     data, std::nullopt);
            micros.push_back(elapsedUs(start));
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    const double seconds = elapsedUs(started) / 1e6;
    // The worker's progress is told through queued signals (no event loop here): read the mark.
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(storePath(contracts)).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT done FROM kv_search_rebuild", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW)
        indexed = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.counters["indexed_per_s"] = double(indexed) / seconds;
    reportPercentiles(state, micros);
}

} // namespace

BENCHMARK(BM_rebuildIndex)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_findPerKeystroke)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_saveContratIndexed)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_saveDuringIndexRebuild)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_indexUpdateOnly)->Arg(100'000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
