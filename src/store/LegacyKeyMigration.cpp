#include "store/LegacyKeyMigration.h"

#include "rules/Json.h"
#include "store/KeyValueStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

namespace ravelune::store {

std::string convertLegacyConfig(const std::string& text) {
    auto parsed = parseJson(text);
    if (!parsed || !parsed->is_object() || !parsed->contains("ostrel") ||
        parsed->contains("ravelune"))
        return text;
    Json module = std::move((*parsed)["ostrel"]);
    parsed->erase("ostrel");
    (*parsed)["ravelune"] = std::move(module);
    return dumpCompact(*parsed);
}

void LegacyKeyMigration::migrateLegacyKeys() {
    if (m_done)
        return;
    // Set first: a failing store must not make every later read try again.
    m_done = true;
    const struct {
        const char* legacy;
        const char* current;
        bool convert;
    } pairs[] = {
        {keys::legacyConfig, keys::config, true},
        {keys::legacyContrats, keys::contrats, false},
        {keys::legacyPreferences, keys::preferences, false},
    };
    for (const auto& pair : pairs) {
        try {
            // The current value may be a map of 100,000 contracts: only ask whether it is there.
            if (m_store.contains(pair.current))
                continue;
            auto legacy = m_store.get(pair.legacy);
            if (!legacy)
                continue;
            m_store.set(pair.current, pair.convert ? convertLegacyConfig(*legacy) : *legacy);
        } catch (const StoreError&) {
            // The legacy values stay where they are; the program goes on with defaults.
        }
    }
}

} // namespace ravelune::store
