#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QDateTime;
class QIODevice;

namespace ravelune::store {

class KeyValueStore;

// Where a long export or restore is. `done` and `total` count contracts for an export and bytes
// of the file for a restore; `writing` is set while the store is being written (the caller must
// then not let other writes in).
struct BackupProgress {
    qint64 contrats = 0;
    qint64 done = 0;
    qint64 total = 0;
    bool writing = false;
};
using BackupProgressFn = std::function<void(const BackupProgress&)>;

// "ravelune-sauvegarde-AAAA-MM-JJ.json", from the date in UTC.
QString backupFileName(const QDateTime& now);

// Writes every present key of the backup to the device: members in their fixed order, two
// spaces of indentation, the contract map read member by member. A stored value that is not
// JSON is left out. False when the device refuses; throws StoreError when the store cannot be
// read.
// Given `unreadable`, reads a damaged store instead: every record that can still be read is
// written (the contracts in the store's own order), and those that cannot are counted there.
bool writeBackup(KeyValueStore& store, QIODevice& device, const BackupProgressFn& progress = {},
                 std::size_t* unreadable = nullptr);
// The same into a file, through a temporary file beside it renamed at the end: a failed or
// interrupted export never leaves a partial file under the name. A store that cannot be read
// through is read again as a damaged one; `unreadable` then tells how many records could not
// be copied (0 otherwise).
bool exportBackup(KeyValueStore& store, const QString& path, const BackupProgressFn& progress = {},
                  std::size_t* unreadable = nullptr);

// Where a member of a backup file ends its name and its value (bytes from the start of the file).
struct BackupCut {
    qint64 nameEnd = 0;
    qint64 valueEnd = 0;
    // A top-level member: the stored key it stands for under each naming (-1 for none).
    int key = -1;
    int legacyKey = -1;
    // A member of the contract map (the cuts after the map's own, until `valueEnd` of the map).
    bool contrat = false;
    // A contract map given as an object: its members follow.
    bool map = false;
};

// What a checked backup file holds.
struct BackupCheck {
    // Written by the previous generation: the portable keys under their legacy names.
    bool legacy = false;
    // Per stored key of the backup, in its order: whether the file has it.
    std::array<bool, 4> present{};
    qint64 contrats = 0;
    // Every member of the file and of its contract maps, in the file's order: the restore reads
    // the file again piece by piece along them.
    std::vector<BackupCut> cuts;
    // Of the whole file as checked: the restore stores nothing from a file that changed since.
    std::uint64_t fingerprint = 0;
};

// Reads the whole file: valid JSON, an object, a known format and version 1. None otherwise.
std::optional<BackupCheck> checkBackup(QIODevice& device, const BackupProgressFn& progress = {});

// Writes the keys of a checked backup, and removes those it lacks, in one unit: the store ends
// either as it was or fully restored. False (nothing changed) when the file does not read as
// it did when checked; throws StoreError (nothing changed) when the store refuses.
bool restoreBackup(KeyValueStore& store, QIODevice& device, const BackupCheck& check,
                   const BackupProgressFn& progress = {});

} // namespace ravelune::store
