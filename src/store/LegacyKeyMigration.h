#pragma once

#include <string>

namespace ravelune::store {

class KeyValueStore;

// A configuration text of the earlier generation brought to the current one: an object with a
// module "ostrel" and none "ravelune" gets that module renamed, placed last (compact text). Any
// other text comes back unchanged.
std::string convertLegacyConfig(const std::string& text);

// Copies the values of the earlier generation of keys ("ostrel_portable_...") to the current
// keys, once per run, before the first read of any of them. Legacy keys are never removed.
class LegacyKeyMigration {
public:
    explicit LegacyKeyMigration(KeyValueStore& store) : m_store(store) {}

    void migrateLegacyKeys();

private:
    KeyValueStore& m_store;
    bool m_done = false;
};

} // namespace ravelune::store
