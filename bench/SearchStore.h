#pragma once

// The generated stores of the search benchmarks: contracts with realistic records, client names
// from a few first names and surnames, plates and references of a few kinds, each saved a
// second after the previous one. Kept in the temporary folder between runs (4.7 GB at a million
// contracts, some minutes to write).
#include "RealisticContrat.h"
#include "rules/CorrectionsCles.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <memory>
#include <string>

namespace ravelune::bench {

inline QString storePath(int contracts) {
    return QDir::tempPath() + QStringLiteral("/ravelune-bench-search-%1.sqlite3").arg(contracts);
}

inline const char* const kNoms[] = {"Dupont", "Martin",  "Bernard", "Durand",   "Lefèvre",
                                    "Moreau", "García",  "Roux",    "Fournier", "Girard",
                                    "André",  "Mercier", "Blanc",   "Guérin",   "Boyer"};
inline const char* const kPrenoms[] = {"Claire", "Hélène", "Paul", "Jean-Pierre", "Anaïs", "Éric"};

inline std::string plate(int seed) {
    std::string text;
    text += char('A' + seed % 26);
    text += char('A' + seed / 26 % 26);
    text += '-' + std::to_string(100 + seed / 7 % 900) + '-';
    text += char('A' + seed / 13 % 26);
    text += char('A' + seed / 331 % 26);
    return text;
}

inline std::string reference(int i) {
    return "AX-" + std::to_string(2020 + i % 6) + '-' + std::to_string(100000 + i);
}

// The store of `contracts` generated contracts in the temporary folder, kept from an earlier run
// when it has them all; a new one has no index.
inline std::unique_ptr<store::LocalStores> searchStore(int contracts) {
    const QString path = storePath(contracts);
    std::unique_ptr<store::LocalStores> slot;
    slot = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(path));
    if (slot->kv().memberCount(store::keys::contrats) == static_cast<std::size_t>(contracts))
        return slot;
    slot.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    slot = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(path));
    Json record = realisticContractRecord("", 0);
    slot->kv().transaction([&] {
        for (int i = 0; i < contracts; ++i) {
            const std::string ref = reference(i);
            record["ref"] = ref;
            record["updated_at"] = store::isoUtcMs(1'700'000'000'000 + i * 1000LL).toStdString();
            Json& corrections = record["data"][store::workspaceKeys::corrections];
            corrections[rules::correctionKeys::nomSouscripteur] = std::string(kPrenoms[i % 6]) +
                                                                  ' ' + kNoms[i / 6 % 15] + ' ' +
                                                                  std::to_string(i % 97);
            corrections[rules::correctionKeys::immatriculation] = plate(i);
            slot->kv().setMember(store::keys::contrats, ref, dumpCompact(record));
        }
    });
    return slot;
}

} // namespace ravelune::bench
