#pragma once

// A SQLite store holding many contracts, as a broker's store is after years: each contract was
// saved through the real save path (ContratStore: the record, its stamp, its search terms), one
// in ten saved again after a pause (so that it keeps a version), the comments of varied lengths.
// Filling a million takes minutes: the store is filled once into a file of the temporary folder
// and reused by later runs (a mark in it says how many contracts it holds). Run a benchmark with
// --refill-stores to fill it again, or --delete-stores to delete the files and stop; they take
// about 5 GB at a million contracts.
#include "RealisticContrat.h"
#include "store/Clock.h"
#include "store/ContratSearch.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "store/VersionKeeping.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ravelune::bench {

inline bool& refillStores() {
    static bool refill = false;
    return refill;
}

inline QString filledStorePath(int contrats) {
    return QDir::tempPath() + QStringLiteral("/ravelune-bench-store-%1.sqlite3").arg(contrats);
}

inline void removeStoreFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-walseal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Takes --refill-stores and --delete-stores out of the arguments; true when the program should
// stop (the stores were deleted).
inline bool takeStoreFlags(int& argc, char** argv, std::initializer_list<int> sizes) {
    bool stop = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--refill-stores") == 0) {
            refillStores() = true;
        } else if (std::strcmp(argv[i], "--delete-stores") == 0) {
            for (const int size : sizes)
                removeStoreFiles(filledStorePath(size));
            stop = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return stop;
}

// A comment of a length that depends on the contract, from a few words to about 2 KB.
inline Json workspaceDataOfLength(int seed, int variant = 0) {
    Json data = realisticContratData(seed);
    std::string comment = data["commentaire"].get<std::string>();
    const int notes = (seed * 7919 + variant * 31) % 24;
    comment.resize(comment.size() / 2 + (seed % 7) * 60);
    // Cut on ASCII: the base text's accented letters are in its first half.
    while (!comment.empty() && (static_cast<unsigned char>(comment.back()) & 0x80))
        comment.pop_back();
    for (int i = 0; i < notes; ++i)
        comment += " Appel client " + std::to_string(i) + ", pièces reçues.";
    data["commentaire"] = comment;
    return data;
}

inline std::string filledReference(int i) {
    return "REF" + std::to_string(i);
}

// The time of the filling, moved on by hand so that a contract saved again is past the pause.
class FillClock final : public store::Clock {
public:
    qint64 nowMs() const override { return m_now; }
    void advance(qint64 ms) { m_now += ms; }

private:
    qint64 m_now = 1'704'067'200'000; // 2024-01-01
};

constexpr char kFilledMark[] = "ravelune_bench_filled";

// Every save indexed its contract: the index is current, as a broker's is once the program
// indexed the store the first time (the window would otherwise rebuild it in the background).
inline std::unique_ptr<store::LocalStores>
withCurrentIndex(std::unique_ptr<store::LocalStores> stores) {
    if (!stores->contrats().indexIsCurrent())
        stores->kv().setTermsLayout(store::keys::contrats, store::contratSearch::kLayout);
    return stores;
}

// The stores over the filled file, filled first when it is not there yet.
inline std::unique_ptr<store::LocalStores> filledStores(int contrats) {
    const QString path = filledStorePath(contrats);
    if (refillStores())
        removeStoreFiles(path);
    {
        auto stores = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(path));
        if (stores->kv().get(kFilledMark) == std::optional<std::string>(std::to_string(contrats)))
            return withCurrentIndex(std::move(stores));
    }
    removeStoreFiles(path);
    auto clock = std::make_unique<FillClock>();
    FillClock& time = *clock;
    {
        store::LocalStores stores(store::LocalStores::openSqlite(path), std::move(clock));
        const QString user = QStringLiteral("local");
        constexpr int kPerUnit = 1000;
        for (int first = 0; first < contrats; first += kPerUnit) {
            stores.kv().transaction([&] {
                for (int i = first; i < std::min(first + kPerUnit, contrats); ++i) {
                    const QString ref = QString::fromStdString(filledReference(i));
                    time.advance(1);
                    stores.contrats().saveContrat(user, ref, workspaceDataOfLength(i),
                                                  std::nullopt);
                }
                // One in ten saved again after a pause: the first record is kept.
                time.advance(store::versionKeeping::kPauseMs);
                for (int i = first; i < std::min(first + kPerUnit, contrats); i += 10)
                    stores.contrats().saveContrat(user, QString::fromStdString(filledReference(i)),
                                                  workspaceDataOfLength(i, 1), std::nullopt);
            });
            if ((first + kPerUnit) % 100'000 == 0)
                std::fprintf(stderr, "filled %d of %d contracts\n", first + kPerUnit, contrats);
        }
        stores.kv().set(kFilledMark, std::to_string(contrats));
    }
    return withCurrentIndex(
        std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(path)));
}

} // namespace ravelune::bench
