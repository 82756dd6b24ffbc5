#pragma once

#include "rules/Json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ravelune::store {

// A product of the referential: the references that begin with one of its prefixes belong to it.
struct Produit {
    QString code;
    QString label;
    QString compagnie;
    QString bien;
    QStringList prefixes;
    friend bool operator==(const Produit&, const Produit&) = default;
};

struct CompagniePrefix {
    QString prefix;
    QString label;
    friend bool operator==(const CompagniePrefix&, const CompagniePrefix&) = default;
};

struct Bien {
    const char* code;
    const char* label;
};

// The fixed goods list, in display order.
inline constexpr Bien BIENS[] = {
    {"AUTO", "Auto"}, {"MOTO", "Moto"}, {"MAISON", "Maison"}, {"VSP", "VSP"}};

// Label of a goods code; an unknown code comes back unchanged, an empty one gives "".
QString labelBien(const QString& code);

// Reads the product list from the module: `produits` when it is a list, otherwise the earlier
// `compagnies` layout, otherwise nothing.
std::vector<Produit> lireProduits(const Json& module);

// The product whose prefix is the longest beginning of the reference (first met on a tie).
std::optional<Produit> resolveProduit(const std::vector<Produit>& produits,
                                      const QString& reference);

// Text form of a stored value, as the settings were written by hand or by earlier versions:
// texts as they are, numbers in decimal, lists joined by commas, null as empty.
QString jsonTextForm(const Json& value);

// Base-10 integer at the start of a text (white space, sign, digits; the rest ignored).
std::optional<long long> leadingInteger(const QString& text);

} // namespace ravelune::store
