/*
 * Reads products from configuration JSON in either of two layouts and finds the product a
 * reference belongs to. lireProduits() picks the layout and passes the list to the matching
 * reader; both readers use jsonTextForm(), so labels and prefixes need not be stored as texts.
 * They also upper-case prefixes, as resolveProduit() does with the reference, which makes the
 * match ignore case. leadingInteger() serves the numeric settings fields instead.
 */
#include "store/Produit.h"

#include <QRegularExpression>

namespace ravelune::store {

QString labelBien(const QString& code) {
    if (code.isEmpty())
        return {};
    for (const Bien& bien : BIENS) {
        if (code == QLatin1String(bien.code))
            return QString::fromLatin1(bien.label);
    }
    return code;
}

QString jsonTextForm(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    // Nested lists flatten and a null leaves an empty place: [1,[2,3]] gives "1,2,3" and
    // ["a",null,"b"] gives "a,,b".
    case Json::value_t::array: {
        QStringList parts;
        for (const Json& element : value)
            parts << jsonTextForm(element);
        return parts.join(QLatin1Char(','));
    }
    // The same text JavaScript gives when it turns a plain object into a string.
    case Json::value_t::object:
        return QStringLiteral("[object Object]");
    default:
        return QString::fromStdString(dumpCompact(value));
    }
}

std::optional<long long> leadingInteger(const QString& text) {
    qsizetype pos = 0;
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == QLatin1Char('+') || text.at(pos) == QLatin1Char('-')))
        negative = text.at(pos++) == QLatin1Char('-');
    // Taken after the sign, so a lone "+" or "-" has no digits and gives none. For "  -12 mois"
    // start is 3, the digits end at 5 and the result is -12.
    const qsizetype start = pos;
    long long value = 0;
    // Only ASCII digits count. Once value reaches 10^12 further digits are passed over without
    // being added, so it stays below 10^13 and cannot overflow.
    while (pos < text.size() && text.at(pos) >= QLatin1Char('0') &&
           text.at(pos) <= QLatin1Char('9')) {
        // Saturate: any huge number is out of every accepted range anyway.
        if (value < 1'000'000'000'000LL)
            value = value * 10 + (text.at(pos).unicode() - u'0');
        ++pos;
    }
    if (pos == start)
        return std::nullopt;
    return negative ? -value : value;
}

namespace {

QString trimmedText(const Json& object, const char* member) {
    if (!object.contains(member))
        return {};
    // A null member gives an empty text, just like a missing one.
    return jsonTextForm(object[member]).trimmed();
}

QStringList readPrefixes(const Json& entry) {
    QStringList prefixes;
    if (!entry.contains("prefixes") || !entry["prefixes"].is_array())
        return prefixes;
    for (const Json& element : entry["prefixes"]) {
        const QString prefix = jsonTextForm(element).trimmed().toUpper();
        if (!prefix.isEmpty())
            prefixes << prefix;
    }
    return prefixes;
}

std::vector<Produit> readProduits(const Json& list) {
    std::vector<Produit> produits;
    for (const Json& entry : list) {
        // The code must be stored as a text: an entry with a numeric code is skipped, while a
        // numeric label is converted.
        if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string())
            continue;
        const QString code = QString::fromStdString(entry["code"].get<std::string>()).trimmed();
        if (code.isEmpty())
            continue;
        produits.push_back({code, trimmedText(entry, "label"), trimmedText(entry, "compagnie"),
                            trimmedText(entry, "bien"), readPrefixes(entry)});
    }
    return produits;
}

// Earlier layout: one {prefix, label} entry per prefix; entries of the same label make one product.
std::vector<Produit> readCompagnies(const Json& list) {
    static const QRegularExpression notCodeChars(QStringLiteral("[^A-Z0-9]+"));
    std::vector<Produit> produits;
    for (const Json& entry : list) {
        if (!entry.is_object())
            continue;
        const QString prefix = trimmedText(entry, "prefix").toUpper();
        if (prefix.isEmpty())
            continue;
        const QString label = trimmedText(entry, "label");
        // Not the rule of codeDepuisLibelle(): accented letters become "_" too and underscores at
        // the ends stay, so "Été" gives "_T_" here and "ETE" there.
        const QString code =
            label.isEmpty() ? prefix : label.toUpper().replace(notCodeChars, QStringLiteral("_"));
        // Entries are merged by code, so labels that differ only in case or punctuation can share
        // a product, which keeps the first label met.
        auto existing = std::find_if(produits.begin(), produits.end(),
                                     [&](const Produit& p) { return p.code == code; });
        if (existing == produits.end()) {
            produits.push_back({code, label, {}, {}, {prefix}});
        } else if (!existing->prefixes.contains(prefix)) {
            existing->prefixes << prefix;
        }
    }
    return produits;
}

} // namespace

std::vector<Produit> lireProduits(const Json& module) {
    if (!module.is_object())
        return {};
    // An empty `produits` list still wins, so products that were all removed do not come back from
    // `compagnies`.
    if (module.contains("produits") && module["produits"].is_array())
        return readProduits(module["produits"]);
    if (module.contains("compagnies") && module["compagnies"].is_array() &&
        !module["compagnies"].empty())
        return readCompagnies(module["compagnies"]);
    return {};
}

std::optional<Produit> resolveProduit(const std::vector<Produit>& produits,
                                      const QString& reference) {
    const QString ref = reference.trimmed().toUpper();
    if (ref.isEmpty())
        return std::nullopt;
    const Produit* best = nullptr;
    qsizetype bestLength = 0;
    for (const Produit& produit : produits) {
        for (const QString& prefix : produit.prefixes) {
            // The strict comparison keeps the first product on a tie. With prefixes "AB" and
            // "ABC", the reference "abc12" goes to the product with "ABC", whichever is listed
            // first.
            if (!prefix.isEmpty() && prefix.size() > bestLength && ref.startsWith(prefix)) {
                best = &produit;
                bestLength = prefix.size();
            }
        }
    }
    if (!best)
        return std::nullopt;
    // best points into the caller's list, so the product is returned as a copy.
    return *best;
}

} // namespace ravelune::store
