#pragma once

#include "rules/Json.h"

#include <QString>
#include <optional>

namespace ravelune::store {

class ValueStore;
class LegacyKeyMigration;

// Independent user-interface preferences (the column weights, for now), each merged in by its
// writer. Nothing is kept in memory: every call reads the key afresh.
class PreferencesStore {
public:
    PreferencesStore(ValueStore& store, LegacyKeyMigration& migration);

    // The stored preferences, or none when absent or unreadable.
    std::optional<Json> getSettings(const QString& userId);
    // Sets each member of `members` (an object) over the stored preferences.
    // Throws StoreError when the store refuses the write.
    void saveSettings(const QString& userId, const Json& members);

private:
    ValueStore& m_store;
    LegacyKeyMigration& m_migration;
};

} // namespace ravelune::store
