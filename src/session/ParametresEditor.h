#pragma once

#include "rules/NumericSettings.h"
#include "store/Produit.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace ravelune::store {

class ConfigStore;

// The five rule fields of the settings, in the order the dialog shows them.
inline constexpr std::array<rules::Setting, 5> kReglesChamps = {
    rules::Setting::RiMoisAuto, rules::Setting::RiMoisMoto, rules::Setting::FriseInterruptionMois,
    rules::Setting::FriseReliquatJours, rules::Setting::HamonJours};

// What the settings dialog edits, as texts and rows, between two saves.
struct ParametresCopie {
    std::array<QString, kReglesChamps.size()> regles;
    std::vector<Produit> produits;
};

// The setting's value read from a typed text: a leading base-10 integer inside its range, else
// the setting's default (never the nearest bound).
int readChampRegle(const QString& text, rules::Setting setting);

// A product code made from a label: upper case, accents removed, every run of other characters
// than A-Z and 0-9 turned into one "_", one "_" dropped at each end.
QString codeDepuisLibelle(const QString& label);

// Prefixes typed in one field: split at commas, trimmed, upper-cased, empty pieces dropped.
QStringList splitPrefixes(const QString& text);

// The product entries a list of edited rows saves as: trimmed and upper-cased members, a code
// derived from the label when the row has none; rows left without code or label are dropped.
std::vector<Produit> produitsAEnregistrer(const std::vector<Produit>& rows);

// The settings dialog's writes to the rule configuration. Every save throws StoreError when the
// store refuses the write; the new values are in memory for the run all the same.
class ParametresEditor {
public:
    explicit ParametresEditor(ConfigStore& config);

    // The working copies, from the configuration as it is now.
    ParametresCopie copie() const;

    void saveRegles(const std::array<QString, kReglesChamps.size()>& champs);
    void saveProduits(const std::vector<Produit>& rows);
    // Back to the shipped values: every rule at its default, no product.
    void resetSettings();

private:
    ConfigStore& m_config;
};

} // namespace ravelune::store
