#pragma once

namespace ravelune::store {

class KeyValueStore;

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
