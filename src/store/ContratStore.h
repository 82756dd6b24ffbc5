#pragma once

#include "rules/Json.h"

#include <QString>
#include <optional>

namespace ravelune::store {

class Clock;
class KeyValueStore;
class LegacyKeyMigration;

// One saved record per case reference, all under one key whose value is an object
// reference -> record { user_id, ref, data, version, updated_at }. Each call reads and writes
// only the record concerned, so a save costs the same with 100 or 100,000 contracts stored.
class ContratStore {
public:
    ContratStore(KeyValueStore& store, LegacyKeyMigration& migration, const Clock& clock);

    // The record under the normalized reference, or none.
    // Throws StoreError when the store cannot be read.
    std::optional<Json> getContrat(const QString& userId, const QString& reference);

    // Stores a new record and yields its version: the known version + 1 when given, otherwise
    // the stored record's version + 1 (0 for a first save). The last writer wins.
    // Throws StoreError when the store refuses the write.
    int saveContrat(const QString& userId, const QString& reference, const Json& data,
                    std::optional<int> knownVersion);

    // The reference as a key: one clean line (FormatsFR::cleanLine), trimmed, upper-cased.
    static QString normalizedReference(const QString& reference);

private:
    KeyValueStore& m_store;
    LegacyKeyMigration& m_migration;
    const Clock& m_clock;
};

} // namespace ravelune::store
