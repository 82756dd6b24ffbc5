/*
 * Builds the local stores over one backend and chooses that backend: the user's file alone, or
 * that file combined with a shared store for some keys. The shorter openUserStore overloads lead
 * to the last one, which creates the health object, hands it to the backend and moves both into
 * LocalStores.
 */
#include "store/LocalStores.h"

#include "ravelune/Identity.h"
#include "store/SharedKeysStore.h"
#include "store/SqliteKeyValueStore.h"
#include "store/StoreKeys.h"
#include "store/UserStore.h"

#include <QStandardPaths>

namespace ravelune::store {

// The backend and the clock must not be null, as both are dereferenced here. Members are built in
// the order of their declaration, so the backend exists before the stores that refer to it and is
// destroyed after them. The three stores share one migration, whose flag makes the copying of old
// keys run once for all of them.
LocalStores::LocalStores(std::unique_ptr<KeyValueStore> backend, std::unique_ptr<Clock> clock,
                         std::unique_ptr<StoreHealth> health)
    : m_health(std::move(health)), m_backend(std::move(backend)), m_clock(std::move(clock)),
      m_migration(*m_backend), m_config(*m_backend, m_migration),
      m_contrats(*m_backend, m_migration, *m_clock), m_preferences(*m_backend, m_migration) {}

QString LocalStores::userStorePath() {
    // Named by the identifier rather than the product so that a renamed product keeps its data.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1Char('/') + QLatin1String(identity::identifier) +
           QStringLiteral("/ravelune.sqlite3");
}

std::unique_ptr<KeyValueStore> LocalStores::openSqlite(const QString& path) {
    return std::make_unique<SqliteKeyValueStore>(path, std::set<std::string>{keys::contrats},
                                                 SqliteKeyValueStore::Access::ReadWrite,
                                                 SqliteKeyValueStore::Sync::Deferred);
}

std::unique_ptr<LocalStores> LocalStores::openUserStore() {
    return openUserStore(userStorePath());
}

std::unique_ptr<LocalStores> LocalStores::openUserStore(const QString& path) {
    return openUserStore(path, nullptr);
}

const std::set<std::string>& LocalStores::sharedKeys() {
    static const std::set<std::string> shared{keys::contrats, keys::config};
    return shared;
}

std::unique_ptr<LocalStores> LocalStores::openUserStore(const QString& path,
                                                        std::unique_ptr<KeyValueStore> shared) {
    auto health = std::make_unique<StoreHealth>();
    // The backend is given a reference to the health object; moving the unique_ptr later leaves
    // that object at its address.
    std::unique_ptr<KeyValueStore> backend =
        std::make_unique<UserStore>(path, std::set<std::string>{keys::contrats}, *health);
    if (shared)
        backend =
            std::make_unique<SharedKeysStore>(std::move(backend), std::move(shared), sharedKeys());
    return std::make_unique<LocalStores>(std::move(backend), std::make_unique<SystemClock>(),
                                         std::move(health));
}

} // namespace ravelune::store
