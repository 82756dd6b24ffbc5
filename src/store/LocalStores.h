#pragma once

#include "store/AgencyStatus.h"
#include "store/Clock.h"
#include "store/ConfigStore.h"
#include "store/ContratStore.h"
#include "store/KeyValueStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/PreferencesStore.h"
#include "store/StoreHealth.h"

#include <QString>
#include <memory>
#include <set>
#include <string>

namespace ravelune::store {

// Everything the program keeps on the workstation, over one key-value store.
class LocalStores {
public:
    // Over a given backend (tests pass a memory store or a double), with the health object the
    // backend reports to (a fresh one, always healthy, when none is given).
    explicit LocalStores(std::unique_ptr<KeyValueStore> backend,
                         std::unique_ptr<Clock> clock = std::make_unique<SystemClock>(),
                         std::unique_ptr<StoreHealth> health = std::make_unique<StoreHealth>());
    LocalStores(const LocalStores&) = delete;
    LocalStores& operator=(const LocalStores&) = delete;

    // The user's own database file, in whatever state it is: never throws; what cannot be done
    // with the file is told by health().
    static std::unique_ptr<LocalStores> openUserStore();
    // The same over a given file.
    static std::unique_ptr<LocalStores> openUserStore(const QString& path);
    // Path of the user's database: <application data>/fr.velmar.ostrel/ravelune.sqlite3.
    static QString userStorePath();
    // The user's file for what stays on this workstation (the open cases, column widths,
    // appearance, calculator history, drafts) and `shared` for what the agency shares: the keys
    // of sharedKeys(), with their kept versions and search index.
    static std::unique_ptr<LocalStores> openUserStore(const QString& path,
                                                      std::unique_ptr<KeyValueStore> shared);
    // The keys an agency shares: the contract store and the configuration (rules and products).
    static const std::set<std::string>& sharedKeys();
    // Opens a SQLite store with the contract map kept one record per row, as the interface
    // thread's connection: its commits are synced on a thread of their own.
    static std::unique_ptr<KeyValueStore> openSqlite(const QString& path);

    // Whether the agency's server takes the saves; none when this workstation shares nothing.
    AgencyStatus* agencyStatus() { return m_agencyStatus.get(); }
    // Given by whoever built the shared store, which reports to it until its last call.
    void setAgencyStatus(std::unique_ptr<AgencyStatus> status) {
        m_agencyStatus = std::move(status);
    }

    KeyValueStore& kv() { return *m_backend; }
    StoreHealth& health() { return *m_health; }
    const Clock& clock() const { return *m_clock; }
    LegacyKeyMigration& migration() { return m_migration; }
    ConfigStore& config() { return m_config; }
    ContratStore& contrats() { return m_contrats; }
    PreferencesStore& preferences() { return m_preferences; }

private:
    // Declared first: the backend reports to it until its last write.
    std::unique_ptr<StoreHealth> m_health;
    std::unique_ptr<AgencyStatus> m_agencyStatus;
    std::unique_ptr<KeyValueStore> m_backend;
    std::unique_ptr<Clock> m_clock;
    LegacyKeyMigration m_migration;
    ConfigStore m_config;
    ContratStore m_contrats;
    PreferencesStore m_preferences;
};

} // namespace ravelune::store
