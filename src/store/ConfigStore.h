#pragma once

#include "rules/Json.h"
#include "rules/NumericSettings.h"
#include "store/Produit.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

namespace ravelune::store {

class KeyValueStore;
class LegacyKeyMigration;

struct RiMois {
    int autoMois = rules::numericSetting(rules::Setting::RiMoisAuto).defaultValue;
    int motoMois = rules::numericSetting(rules::Setting::RiMoisMoto).defaultValue;
    friend bool operator==(const RiMois&, const RiMois&) = default;
};

struct FriseConfig {
    int interruptionMois =
        rules::numericSetting(rules::Setting::FriseInterruptionMois).defaultValue;
    int reliquatJours = rules::numericSetting(rules::Setting::FriseReliquatJours).defaultValue;
    friend bool operator==(const FriseConfig&, const FriseConfig&) = default;
};

// The rule configuration: calculation settings and the product referential, kept in memory for
// the whole run and written back to the store on every change. Derived values are computed from
// the current configuration at every call, so a saved setting applies everywhere at once.
class ConfigStore final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigStore)

public:
    // The module of the configuration that the program reads and writes.
    static constexpr char kModule[] = "ravelune";

    ConfigStore(KeyValueStore& store, LegacyKeyMigration& migration, QObject* parent = nullptr);

    // Reads the stored configuration the first time; later calls do nothing.
    void load();
    bool isLoaded() const { return m_loaded; }
    const Json& config() const { return m_config; }

    // Merges the values (an object) into the module and writes the whole configuration.
    // The values are in memory even when the write throws StoreError.
    bool saveModule(const std::string& module, const Json& values);
    // Replaces the whole configuration; refuses (false, nothing changed) anything but an object.
    bool replaceConfig(const Json& config);

    RiMois cfgRiMois() const;
    FriseConfig cfgFrise() const;
    int cfgHamonJours() const;
    std::vector<Produit> cfgProduits() const;
    std::vector<CompagniePrefix> cfgCompagnies() const;
    std::optional<Produit> resolveProduit(const QString& reference) const;
    QString resolveCompagnie(const QString& reference) const;

Q_SIGNALS:
    void configChanged();

private:
    void write();

    KeyValueStore& m_store;
    LegacyKeyMigration& m_migration;
    Json m_config = Json::object();
    bool m_loaded = false;
};

} // namespace ravelune::store
