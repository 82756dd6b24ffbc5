/*
 * Carries the settings dialog's texts and product rows to the rule configuration and back. copie()
 * reads the current configuration into plain texts and rows, and the two save methods clean one
 * group each and write it through ConfigStore::saveModule. Bad input is not reported here: a rule
 * text that does not read becomes the default, and a product row that ends up without code or
 * label is left out. The rule texts carry no names, so their position must follow kReglesChamps in
 * both directions.
 */
#include "session/ParametresEditor.h"

#include "store/ConfigStore.h"

namespace ravelune::store {

int readChampRegle(const QString& text, rules::Setting setting) {
    const rules::NumericSetting& bounds = rules::numericSetting(setting);
    // The range is checked on the long long, before the cast, so a number too big for an int gives
    // the default instead of a wrapped value.
    const std::optional<long long> value = leadingInteger(text);
    if (!value || *value < bounds.min || *value > bounds.max)
        return bounds.defaultValue;
    return static_cast<int>(*value);
}

// "Véhicule (2 roues)" gives "VEHICULE_2_ROUES": the space and the bracket are one run, hence one
// "_", and the "_" of the closing bracket is dropped at the end.
QString codeDepuisLibelle(const QString& label) {
    const QString decomposed = label.toUpper().normalized(QString::NormalizationForm_D);
    QString code;
    bool inRun = false;
    for (const QChar c : decomposed) {
        // Decomposed, "É" is "E" plus a combining mark. The mark is skipped before inRun is
        // touched, otherwise each accent would leave a "_" behind.
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const bool kept = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (kept)
            code += c;
        else if (!inRun)
            code += QLatin1Char('_');
        inRun = !kept;
    }
    // One removal at each end is enough, since a run never adds more than one "_". A label of
    // symbols alone is just "_" here and ends as an empty code.
    if (code.startsWith(QLatin1Char('_')))
        code.remove(0, 1);
    if (code.endsWith(QLatin1Char('_')))
        code.chop(1);
    return code;
}

QStringList splitPrefixes(const QString& text) {
    QStringList prefixes;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString prefix = piece.trimmed().toUpper();
        if (!prefix.isEmpty())
            prefixes << prefix;
    }
    return prefixes;
}

std::vector<Produit> produitsAEnregistrer(const std::vector<Produit>& rows) {
    std::vector<Produit> produits;
    for (const Produit& row : rows) {
        Produit produit;
        produit.label = row.label.trimmed();
        produit.compagnie = row.compagnie.trimmed().toUpper();
        produit.bien = row.bien.trimmed().toUpper();
        for (const QString& prefix : row.prefixes) {
            if (const QString clean = prefix.trimmed().toUpper(); !clean.isEmpty())
                produit.prefixes << clean;
        }
        // A code the row already has is kept as it is, so changing a product's label does not
        // change its code. Only a row without one gets a code, from the trimmed label.
        produit.code = row.code.isEmpty() ? codeDepuisLibelle(produit.label) : row.code;
        if (!produit.code.isEmpty() && !produit.label.isEmpty())
            produits.push_back(std::move(produit));
    }
    return produits;
}

ParametresEditor::ParametresEditor(ConfigStore& config) : m_config(config) {}

ParametresCopie ParametresEditor::copie() const {
    const RiMois ri = m_config.cfgRiMois();
    const FriseConfig frise = m_config.cfgFrise();
    // Same order as kReglesChamps: the loop below pairs values and fields by index alone.
    const int values[] = {ri.autoMois, ri.motoMois, frise.interruptionMois, frise.reliquatJours,
                          m_config.cfgHamonJours()};
    ParametresCopie copie;
    for (std::size_t i = 0; i < copie.regles.size(); ++i)
        copie.regles[i] = QString::number(values[i]);
    copie.produits = m_config.cfgProduits();
    return copie;
}

void ParametresEditor::saveRegles(const std::array<QString, kReglesChamps.size()>& champs) {
    Json values = Json::object();
    for (std::size_t i = 0; i < kReglesChamps.size(); ++i) {
        const rules::NumericSetting& setting = rules::numericSetting(kReglesChamps[i]);
        // Values are nested by section, then key, so all rules go out in a single saveModule call.
        values[setting.section][setting.key] = readChampRegle(champs[i], kReglesChamps[i]);
    }
    m_config.saveModule(ConfigStore::kModule, values);
}

void ParametresEditor::saveProduits(const std::vector<Produit>& rows) {
    Json list = Json::array();
    for (const Produit& produit : produitsAEnregistrer(rows)) {
        Json prefixes = Json::array();
        for (const QString& prefix : produit.prefixes)
            prefixes.push_back(prefix.toStdString());
        list.push_back(Json{{"code", produit.code.toStdString()},
                            {"label", produit.label.toStdString()},
                            {"compagnie", produit.compagnie.toStdString()},
                            {"bien", produit.bien.toStdString()},
                            {"prefixes", std::move(prefixes)}});
    }
    // The full list goes under one key; when no row is kept, an empty array is written.
    m_config.saveModule(ConfigStore::kModule, Json{{"produits", std::move(list)}});
}

void ParametresEditor::resetSettings() {
    m_config.replaceConfig(Json::object());
}

} // namespace ravelune::store
