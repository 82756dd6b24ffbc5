// Budget on loopback: 50 workstations each saving a case every 2 s and searching every 5 s, over
// 100,000 contracts on the agency's PostgreSQL server for 10 minutes: p99 save <= 20 ms, p99
// search <= 50 ms, 0 saves lost, 0 silent overwrites. Reports the server's CPU and the growth
// of the tables.
//
// Needs the server of the tests: `source scripts/pg-test-server.sh && pg_test_server_start`,
// then run this program (RAVELUNE_BENCH_CONTRACTS, RAVELUNE_BENCH_SECONDS and
// RAVELUNE_BENCH_STATIONS change the size, the length and the number of workstations). Its
// tables go with their schema at the end; `pg_test_server_stop` removes the server.
#include "AgencyFixture.h"
#include "RealisticContrat.h"
#include "agency/AgencyError.h"
#include "agency/PgConnection.h"
#include "agency/PgKeyValueStore.h"
#include "rules/CorrectionsCles.h"
#include "store/Clock.h"
#include "store/ContratSearch.h"
#include "store/ContratStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/StoreKeys.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <barrier>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

using namespace ravelune;
using Clock = std::chrono::steady_clock;

namespace {

int setting(const char* name, int fallback) {
    const std::string text = testing::environment(name);
    return text.empty() ? fallback : std::atoi(text.c_str());
}

// Padded to seven digits so that references sort and share prefixes by number: 42 gives AG0000042,
// and the first seven characters, AG00000, cover contracts 0 to 99.
std::string reference(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "AG%07d", i);
    return text;
}

// Names from syllables: about 3,400 of them, so that a name's first letters find a few dozen
// cases among 100,000 rather than all of them.
std::string surname(int i) {
    static const char* kSyllables[] = {"ber", "mar", "lou", "dan", "ric", "vin", "tho", "gar",
                                       "mo",  "sal", "pe",  "ron", "che", "lan", "du",  "fer"};
    // The three indexes read i as digits, in base 16, 16 and 13, which gives 3328 combinations
    // before they start over: 0 gives berberberd, 1 gives marberbert.
    return std::string(kSyllables[i % 16]) + kSyllables[(i / 16) % 16] +
           kSyllables[(i / 256) % 13] + (i % 2 ? "t" : "d");
}

// The comment carries the edit's number and nothing else tells two saves of one case apart, so the
// check at the end of the load can recognise from the stored text which save it came from.
Json contratData(int i, int edit) {
    Json data = bench::realisticContratData(i);
    data["corrections"][rules::correctionKeys::nomSouscripteur] = surname(i % 3400);
    data["commentaire"] = "modification " + std::to_string(edit);
    return data;
}

// CPU seconds used so far by each process of the server: its first process and its children.
std::map<long, double> serverCpuSeconds() {
    // Stays empty when the server's pid file cannot be opened; the CPU figure is then 0.
    std::map<long, double> used;
    QFile pidFile(QString::fromStdString(testing::environment("PG_TEST_DIR")) +
                  QStringLiteral("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return used;
    // The first line of postmaster.pid is the process id of the server's first process.
    const long server = pidFile.readLine().trimmed().toLong();
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const long pid = entry.toLong(&number);
        if (!number)
            continue;
        // A process may end between the listing and this read, so one that cannot be opened is
        // passed over.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The command's name may itself hold spaces or parentheses, so the split starts after the
        // last closing one. Field n of the line is then at index n - 3: the parent at 1, utime at
        // 11, stime at 12, hence the 13 fields needed.
        const QByteArray text = stat.readAll();
        // Fields after the command's closing parenthesis: state, ppid, ... utime (14), stime (15).
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        if (pid != server && fields[1].toLong() != server)
            continue;
        used[pid] = (fields[11].toDouble() + fields[12].toDouble()) / tick;
    }
    return used;
}

// Samples the server's processes until stopped: a connection's process ends with it, taking
// its count along, so each is read while it lives.
class ServerCpu {
public:
    // The thread starts in the body, once all the members exist, and is alone in writing m_last
    // until stop() has joined it, so the map needs no lock. stop() must be called exactly once:
    // destroying a thread that is still joinable ends the program, and a second join throws.
    ServerCpu() : m_start(serverCpuSeconds()), m_last(m_start) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                for (const auto& [pid, seconds] : serverCpuSeconds())
                    m_last[pid] = seconds;
                // What a process uses between its last sample and its end is not counted, so the
                // interval bounds the error.
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
        });
    }
    // CPU seconds the server used since the start.
    double stop() {
        m_stop = true;
        m_thread.join();
        double used = 0;
        for (const auto& [pid, seconds] : m_last) {
            const auto before = m_start.find(pid);
            // A process that was not there at the start counts from zero; the others count only
            // what they added since.
            used += seconds - (before == m_start.end() ? 0 : before->second);
        }
        return used;
    }

private:
    std::map<long, double> m_start;
    std::map<long, double> m_last;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct TableSizes {
    long long bytes = 0;
    long long members = 0;
    long long kept = 0;
};

// Covers the tables of the connection's current schema, with their indexes and out-of-line
// storage, which pg_total_relation_size includes.
TableSizes tableSizes(agency::PgConnection& owner) {
    const agency::PgRows rows = owner.exec(
        "SELECT (SELECT sum(pg_total_relation_size(c.oid)) FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = current_schema() "
        "AND c.relkind = 'r'), (SELECT count(*) FROM kv_member), (SELECT count(*) FROM "
        "kv_previous)");
    return {rows.number(0, 0), rows.number(0, 1), rows.number(0, 2)};
}

// Takes a copy, as it sorts. The index is share * size, held to the last element: of 10 values,
// 0.5 gives index 5, and 1.0 gives index 10, brought back to 9, the maximum. No values give 0.
double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// Writes the records and their search terms straight to the key-value store, 1,000 contracts to a
// transaction, without going through ContratStore. Each record starts at version 0, which the
// workstations then read as their first known version.
void fill(testing::AgencyFixture& agency, int contracts) {
    auto store = agency.programStore("remplissage");
    const int perUnit = 1000;
    for (int first = 0; first < contracts; first += perUnit) {
        store->transaction([&] {
            for (int i = first; i < std::min(contracts, first + perUnit); ++i) {
                Json record = Json::object();
                record["user_id"] = "local";
                record["ref"] = reference(i);
                record["data"] = contratData(i, 0);
                record["version"] = 0;
                record["updated_at"] = "2026-12-01T08:00:00.000Z";
                store->setMember(store::keys::contrats, reference(i), dumpCompact(record));
                store->setMemberTerms(store::keys::contrats, reference(i),
                                      store::contratSearch::termsOf(record));
            }
        });
    }
    // Marked last, once each record has its terms, since it declares the whole set to be in this
    // layout.
    store->setTermsLayout(store::keys::contrats, store::contratSearch::kLayout);
}

// What one workstation saw of one case's saves.
struct Acknowledged {
    int version = 0;
    int edit = 0;
};

// Fills the store, then runs one thread per workstation between two barriers: the first starts the
// common clock, the second holds the connections open. Each thread keeps its own timings and
// acknowledged saves and merges them after its loop. Once all have joined, the acknowledged saves
// are compared with what the store holds, and the budget is judged on the merged timings.
void LoadOnLoopback(benchmark::State& state) {
    if (!testing::AgencyFixture::serverAvailable()) {
        state.SkipWithError(testing::AgencyFixture::kNoServer);
        return;
    }
    const int contracts = setting("RAVELUNE_BENCH_CONTRACTS", 100'000);
    const int seconds = setting("RAVELUNE_BENCH_SECONDS", 600);
    const int stations = setting("RAVELUNE_BENCH_STATIONS", 50);
    testing::AgencyFixture agency;
    agency.migrate();
    const auto filling = Clock::now();
    fill(agency, contracts);
    std::printf("rempli : %d contrats en %.1f s\n", contracts,
                std::chrono::duration<double>(Clock::now() - filling).count());
    agency::PgConnection owner(agency.ownerSettings());
    // Refreshes the planner's statistics after the bulk insert, so that the searches are planned
    // on the table's real size.
    owner.exec("ANALYZE");
    // Taken after the filling, so that the growth reported leaves it out.
    const TableSizes before = tableSizes(owner);

    // Guards the two vectors and the map below, into which the workstations merge; the counters
    // are atomic instead.
    std::mutex merging;
    std::vector<double> saves;
    std::vector<double> searches;
    std::map<std::string, std::vector<Acknowledged>> acknowledged;
    std::atomic<int> failures{0};
    std::atomic<int> replacedNewer{0};
    // One count for all the workstations, so no two saves carry the same edit number, even on a
    // shared case.
    std::atomic<int> edits{0};
    // The clock starts once every workstation is connected.
    Clock::time_point start;
    Clock::time_point end;
    // The completion function runs once, while all the threads are still held, so start and end
    // are set before any of them reads them and need no lock.
    std::barrier ready(stations, [&]() noexcept {
        start = Clock::now();
        end = start + std::chrono::seconds(seconds);
    });
    ServerCpu serverCpu;
    std::barrier done(stations);

    auto station = [&](int number) {
        // Seeded with the workstation's number: the stations draw different sequences, and the
        // same ones from run to run.
        std::mt19937 random(number);
        auto store = agency.programStore("poste-" + std::to_string(number));
        store::LegacyKeyMigration migration(*store);
        store::SystemClock clock;
        store::ContratStore contrats(*store, migration, clock);
        // Four cases of its own and one shared with the next workstation.
        std::vector<int> workspaces;
        for (int k = 0; k < 4; ++k)
            workspaces.push_back((number * 4 + k) % contracts);
        // Half the stations apart: with 50 of them, numbers 3 and 28 both get case 203, while the
        // cases of their own stop at 199. The max avoids a modulo by zero with a single station,
        // and the last modulo stays within a small store.
        workspaces.push_back((stations * 4 + (number % std::max(1, stations / 2))) % contracts);
        // Open at the start of the day: connected, the cases on screen loaded with their version.
        std::map<int, std::optional<int>> known;
        try {
            store->open();
            for (const int which : workspaces) {
                const auto record = contrats.getContrat(QStringLiteral("local"),
                                                        QString::fromStdString(reference(which)));
                known[which] =
                    record ? std::optional<int>((*record)["version"].get<int>()) : std::nullopt;
            }
            // A first search before the clock starts; its time is not recorded.
            contrats.findContrats(QStringLiteral("AG0"), 50);
        } catch (const store::StoreError& error) {
            ++failures;
            std::fprintf(stderr, "échec à l'ouverture : %s\n", error.what());
        }
        // Reached after a failed opening too: a station that left early would keep the others
        // waiting at the barrier for ever.
        ready.arrive_and_wait();
        std::vector<double> mySaves;
        std::vector<double> mySearches;
        std::map<std::string, std::vector<Acknowledged>> mine;
        // The first save falls at random within its 2 s period and the first search within its 5
        // s, so the stations do not all strike at once.
        auto nextSave = start + std::chrono::milliseconds(random() % 2000);
        auto nextSearch = start + std::chrono::milliseconds(random() % 5000);
        while (Clock::now() < end) {
            const auto now = Clock::now();
            if (now >= nextSave) {
                // Counted from the time the save was due, not from its end, so a slow server does
                // not lower the load: if the save due at 2 s ends at 4.5 s, the one due at 4 s
                // follows at once.
                nextSave += std::chrono::seconds(2);
                const int which = workspaces[random() % workspaces.size()];
                const int edit = ++edits;
                // The time measured includes building the content, which is made in the call's
                // arguments.
                const auto began = Clock::now();
                try {
                    const store::SavedContrat saved = contrats.saveContrat(
                        QStringLiteral("local"), QString::fromStdString(reference(which)),
                        contratData(which, edit), known[which]);
                    mySaves.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                    // The next save of this case states this version as the one it started from.
                    // After a failure the old one stays.
                    known[which] = saved.version;
                    replacedNewer += saved.replacedNewer ? 1 : 0;
                    // Noted only once saveContrat has returned, so a save that threw is not looked
                    // for at the end.
                    mine[reference(which)].push_back({saved.version, edit});
                } catch (const store::StoreError& error) {
                    ++failures;
                    std::fprintf(stderr, "échec d'enregistrement : %s\n", error.what());
                }
            }
            if (now >= nextSearch) {
                nextSearch += std::chrono::seconds(5);
                QString query;
                // One search in three each: a reference without its last two digits, which up to
                // 100 contracts share, the first five letters of a name, or a whole reference.
                switch (random() % 3) {
                case 0:
                    query =
                        QString::fromStdString(reference(int(random() % contracts)).substr(0, 7));
                    break;
                case 1:
                    query = QString::fromStdString(surname(int(random() % 3400)).substr(0, 5));
                    break;
                default:
                    query = QString::fromStdString(reference(int(random() % contracts)));
                    break;
                }
                const auto began = Clock::now();
                try {
                    contrats.findContrats(query, 50);
                    mySearches.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - began).count());
                } catch (const store::StoreError& error) {
                    ++failures;
                    std::fprintf(stderr, "échec de recherche : %s\n", error.what());
                }
            }
            // Wakes for whichever is due first, and returns at once when that time has passed. A
            // search that fell due during the save is thus taken on the next round.
            std::this_thread::sleep_until(std::min(nextSave, nextSearch));
        }
        {
            // Merged once, after the timed loop, so that waiting for the lock weighs on no
            // measure.
            const std::lock_guard lock(merging);
            saves.insert(saves.end(), mySaves.begin(), mySaves.end());
            searches.insert(searches.end(), mySearches.begin(), mySearches.end());
            for (auto& [ref, list] : mine)
                acknowledged[ref].insert(acknowledged[ref].end(), list.begin(), list.end());
        }
        // The connection stays until every workstation is done, so that the server's count of
        // its work is read while it lives.
        done.arrive_and_wait();
    };

    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int i = 0; i < stations; ++i)
            threads.emplace_back(station, i);
        for (std::thread& thread : threads)
            thread.join();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // Read after the threads have joined; the sampler keeps the last count of connections that are
    // gone by now.
    const double cpu = serverCpu.stop();

    // Lost: an acknowledged save whose version the case does not reach, or whose content is not
    // the one stored under the last version. Silent overwrite: two acknowledged saves given the
    // same version of one case.
    int lost = 0;
    int silent = 0;
    auto reader = agency.programStore("contrôle");
    for (auto& [ref, list] : acknowledged) {
        // Sorted so that equal versions become neighbours and the last entry holds the highest
        // version: 3, 4, 4, 5 counts one silent overwrite.
        std::sort(list.begin(), list.end(), [](const Acknowledged& a, const Acknowledged& b) {
            return a.version < b.version;
        });
        for (std::size_t k = 1; k < list.size(); ++k)
            silent += list[k].version == list[k - 1].version ? 1 : 0;
        const auto text = reader->getMember(store::keys::contrats, ref);
        const auto record = text ? parseJson(*text) : std::nullopt;
        // A record that is absent or unreadable counts as lost too. Each case adds at most one,
        // however many of its saves are concerned.
        if (!record || (*record)["version"].get<int>() != list.back().version ||
            (*record)["data"]["commentaire"] !=
                Json("modification " + std::to_string(list.back().edit)))
            ++lost;
    }
    const TableSizes after = tableSizes(owner);
    const double p99Save = percentile(saves, 0.99);
    const double p99Search = percentile(searches, 0.99);
    state.counters["contrats"] = contracts;
    state.counters["postes"] = stations;
    state.counters["enregistrements"] = double(saves.size());
    state.counters["recherches"] = double(searches.size());
    state.counters["p50_save_ms"] = percentile(saves, 0.5);
    state.counters["p99_save_ms"] = p99Save;
    state.counters["max_save_ms"] = percentile(saves, 1.0);
    state.counters["p50_search_ms"] = percentile(searches, 0.5);
    state.counters["p99_search_ms"] = p99Search;
    state.counters["max_search_ms"] = percentile(searches, 1.0);
    state.counters["lost"] = lost;
    state.counters["silent_overwrites"] = silent;
    state.counters["failures"] = failures.load();
    state.counters["replaced_newer"] = replacedNewer.load();
    // A percentage of one core, so it can pass 100: 30 CPU seconds over 10 s of load give 300.
    state.counters["server_cpu_pct_of_a_core"] = 100 * cpu / wall;
    state.counters["tables_MB_before"] = double(before.bytes) / 1e6;
    state.counters["tables_MB_growth"] = double(after.bytes - before.bytes) / 1e6;
    state.counters["kept_versions_added"] = double(after.kept - before.kept);
    // Printed here as well because the console reporter shows only the message, without the
    // counters, for a run marked as an error below.
    for (const auto& [name, value] : state.counters)
        std::printf("%s = %.2f\n", name.c_str(), double(value));
    // Failures and replaced_newer are reported but do not enter the budget.
    if (p99Save > 20 || p99Search > 50 || lost || silent)
        state.SkipWithError("budget dépassé");
}

} // namespace

// One iteration, as the filling, the clock and the final check stand outside the loop and serve a
// single run. Real time, because the main thread only waits while the others work.
BENCHMARK(LoadOnLoopback)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
