// markDirty of a case with a reference, which writes the list of open cases, saves the case into
// the contract store and writes the list again: realistic case (about 4 KB), 100,000 contracts
// stored, 10 cases open (three of them new cases whose content travels in the list), on the real
// SQLite file. Budget: median under 3 ms.
#include "RealisticContrat.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace ravelune;
using namespace ravelune::store;

namespace {

const QString kPath = QDir::tempPath() + QStringLiteral("/ravelune-bench-workspaces.sqlite3");
constexpr int kContracts = 100'000;

// A case's content as the panels hold it (the effect date and the mode are record fields).
Json contratData(int seed) {
    Json data = bench::realisticContratData(seed);
    data.erase("dateEffet");
    data.erase("motoMode");
    return data;
}

struct Session {
    std::unique_ptr<LocalStores> stores;
    std::unique_ptr<WorkspaceManager> manager;
    WorkspaceRecord* edited = nullptr;
};

Session& session() {
    static Session s = [] {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(kPath + QLatin1String(suffix));
        Session made;
        made.stores = std::make_unique<LocalStores>(LocalStores::openSqlite(kPath));
        KeyValueStore& kv = made.stores->kv();
        const std::string record = dumpCompact(Json{{"user_id", "local"},
                                                    {"ref", "REF"},
                                                    {"data", bench::realisticContratData(0)},
                                                    {"version", 3},
                                                    {"updated_at", "2026-01-05T09:00:00.000Z"}});
        kv.transaction([&] {
            for (int i = 0; i < kContracts; ++i)
                kv.setMember(keys::contrats, "REF" + std::to_string(i), record);
        });
        made.manager = std::make_unique<WorkspaceManager>(*made.stores);
        for (int i = 0; i < MAX_WS; ++i) {
            WorkspaceRecord* ws = made.manager->wsAdd();
            if (i < 3) {
                ws->data = contratData(100 + i);
                made.manager->markDirty(ws);
            } else {
                made.manager->loadByRef(ws, QStringLiteral("REF%1").arg(i * 9973));
            }
        }
        made.edited = made.manager->activeWs();
        return made;
    }();
    return s;
}

void BM_markDirtyWithSave(benchmark::State& state) {
    Session& s = session();
    WorkspaceRecord* ws = s.edited;
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        // One field typed, as a panel changes the record in place before telling the manager.
        ws->data[store::workspaceKeys::periodes][i % 20][rules::periodes::FIN] =
            "31/12/20" + std::to_string(10 + i % 15);
        ++i;
        const auto start = std::chrono::steady_clock::now();
        s.manager->markDirty(ws);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    if (ws->saveState != SaveState::Saved)
        state.SkipWithError("the case was not saved");
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["list_KB"] =
        double(s.stores->kv().get(keys::workspaces).value_or("").size()) / 1024.0;
    state.counters["case_KB"] = double(dumpCompact(ws->data).size()) / 1024.0;
}

} // namespace

BENCHMARK(BM_markDirtyWithSave)->Iterations(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
