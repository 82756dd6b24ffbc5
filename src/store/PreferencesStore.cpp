/*
 * Keeps the preferences as one JSON object under a single key of the store. Both calls run the
 * legacy key migration before touching that key; a save then merges the given members into what is
 * stored. The user id is ignored, so one set serves all users.
 */
#include "store/PreferencesStore.h"

#include "store/LegacyKeyMigration.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"
#include "store/ValueStore.h"

namespace ravelune::store {

PreferencesStore::PreferencesStore(ValueStore& store, LegacyKeyMigration& migration)
    : m_store(store), m_migration(migration) {}

std::optional<Json> PreferencesStore::getSettings(const QString&) {
    m_migration.migrateLegacyKeys();
    try {
        const auto text = m_store.get(keys::preferences);
        return text ? parseJson(*text) : std::nullopt;
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

void PreferencesStore::saveSettings(const QString&, const Json& members) {
    m_migration.migrateLegacyKeys();
    // Reading and writing share one transaction, so the merge starts from the value it replaces.
    m_store.transaction([&] {
        Json preferences = Json::object();
        if (const auto text = m_store.get(keys::preferences)) {
            // A stored value that is no object cannot take members: start again from empty.
            if (auto parsed = parseJson(*text); parsed && parsed->is_object())
                preferences = std::move(*parsed);
        }
        if (members.is_object()) {
            // The merge is one level deep: {"a":{"x":1}} saved over with {"a":{"y":2}} becomes
            // {"a":{"y":2}}.
            for (const auto& [name, value] : members.items())
                preferences[name] = value;
        }
        m_store.set(keys::preferences, dumpCompact(preferences));
    });
}

} // namespace ravelune::store
