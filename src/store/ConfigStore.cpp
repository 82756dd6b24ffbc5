/*
 * Holds the rule configuration in memory and derives settings and products from it at each call.
 * load() has to come before saveModule(), which would otherwise merge into an empty object and
 * write that over the stored configuration. Both ways of saving change memory, emit configChanged
 * and only then write, so listeners already read the new values and are told even if the write
 * throws.
 */
#include "store/ConfigStore.h"

#include "store/KeyValueStore.h"
#include "store/LegacyKeyMigration.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

namespace ravelune::store {
namespace {

// A setting of the module, read from its section; its default when missing or out of range.
int rangedSetting(const Json& config, rules::Setting id) {
    // Every level is checked on the way down, so a damaged or partial configuration falls back to
    // the default for this setting alone.
    const rules::NumericSetting& setting = rules::numericSetting(id);
    if (!config.is_object() || !config.contains(ConfigStore::kModule))
        return setting.defaultValue;
    const Json& module = config[ConfigStore::kModule];
    if (!module.is_object() || !module.contains(setting.section) ||
        !module[setting.section].is_object() || !module[setting.section].contains(setting.key))
        return setting.defaultValue;
    const auto value = leadingInteger(jsonTextForm(module[setting.section][setting.key]));
    // Both bounds are allowed. A value outside them gives the default and is not brought back to
    // the nearest bound.
    if (!value || *value < setting.min || *value > setting.max)
        return setting.defaultValue;
    return static_cast<int>(*value);
}

} // namespace

ConfigStore::ConfigStore(KeyValueStore& store, LegacyKeyMigration& migration, QObject* parent)
    : QObject(parent), m_store(store), m_migration(migration) {}

void ConfigStore::load() {
    if (m_loaded)
        return;
    // Comes before the read, so that the text read below is what the migration left.
    m_migration.migrateLegacyKeys();
    std::optional<std::string> text;
    try {
        text = m_store.get(keys::config);
    } catch (const StoreError&) {
        // An unreadable store gives the shipped defaults.
    }
    // Missing, empty or unparsable text and plain scalars all end as an empty object; an array is
    // kept until a module is saved.
    const auto parsed = parseJson(text && !text->empty() ? *text : std::string("{}"));
    m_config = parsed && (parsed->is_object() || parsed->is_array()) ? *parsed : Json::object();
    m_loaded = true;
    Q_EMIT configChanged();
}

void ConfigStore::write() {
    m_store.set(keys::config, dumpCompact(m_config));
}

bool ConfigStore::saveModule(const std::string& module, const Json& values) {
    if (!m_config.is_object())
        m_config = Json::object(); // a stored array holds no module to merge into
    // The merge is one level deep: saving {"a":{"x":3}} over {"a":{"x":1,"y":2},"b":4} gives
    // {"a":{"x":3},"b":4}.
    Json merged = m_config.contains(module) && m_config[module].is_object() ? m_config[module]
                                                                            : Json::object();
    if (values.is_object()) {
        for (const auto& [name, value] : values.items())
            merged[name] = value;
    }
    m_config[module] = std::move(merged);
    Q_EMIT configChanged();
    write();
    return true;
}

bool ConfigStore::replaceConfig(const Json& config) {
    if (!config.is_object())
        return false;
    m_config = config;
    // Counts as loaded, so a later load() does not put the stored text back over it.
    m_loaded = true;
    Q_EMIT configChanged();
    write();
    return true;
}

RiMois ConfigStore::cfgRiMois() const {
    return {rangedSetting(m_config, rules::Setting::RiMoisAuto),
            rangedSetting(m_config, rules::Setting::RiMoisMoto)};
}

FriseConfig ConfigStore::cfgFrise() const {
    return {rangedSetting(m_config, rules::Setting::FriseInterruptionMois),
            rangedSetting(m_config, rules::Setting::FriseReliquatJours)};
}

int ConfigStore::cfgHamonJours() const {
    return rangedSetting(m_config, rules::Setting::HamonJours);
}

std::vector<Produit> ConfigStore::cfgProduits() const {
    if (!m_config.is_object() || !m_config.contains(kModule))
        return {};
    return lireProduits(m_config[kModule]);
}

std::vector<CompagniePrefix> ConfigStore::cfgCompagnies() const {
    std::vector<CompagniePrefix> compagnies;
    // Gives one pair per prefix: a product with two prefixes appears twice under the same label,
    // one without prefixes not at all.
    for (const Produit& produit : cfgProduits()) {
        for (const QString& prefix : produit.prefixes)
            compagnies.push_back({prefix, produit.label});
    }
    return compagnies;
}

std::optional<Produit> ConfigStore::resolveProduit(const QString& reference) const {
    // The qualifier is needed: unqualified, the name would find this member function and not the
    // free one.
    return store::resolveProduit(cfgProduits(), reference);
}

QString ConfigStore::resolveCompagnie(const QString& reference) const {
    const auto produit = resolveProduit(reference);
    return produit ? produit->label : QString();
}

} // namespace ravelune::store
