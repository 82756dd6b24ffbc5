#pragma once

#include "store/BackupFile.h"
#include "store/StoreKeys.h"

#include <QtGlobal>
#include <cstddef>
#include <iterator>
#include <tuple>

// What the backup file holds, shared by its writer and its reader.
namespace ravelune::store::backup {

inline constexpr char kFormat[] = "ravelune-portable";
inline constexpr char kLegacyFormat[] = "ostrel-portable";
inline constexpr int kVersion = 1;

struct BackupKey {
    const char* key;
    const char* legacyName;
};
inline constexpr BackupKey kBackupKeys[] = {{keys::config, keys::legacyConfig},
                                            {keys::contrats, keys::legacyContrats},
                                            {keys::preferences, keys::legacyPreferences},
                                            {keys::workspaces, keys::workspaces}};
inline constexpr int kConfig = 0;
inline constexpr std::size_t kContrats = 1;
static_assert(std::size(kBackupKeys) == std::tuple_size_v<decltype(BackupCheck::present)>);

// Progress is told every so many contracts.
inline constexpr qint64 kProgressEvery = 500;

} // namespace ravelune::store::backup
