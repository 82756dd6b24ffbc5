#pragma once

#include "rules/Json.h"
#include "store/KeyValueStore.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelune::store {

// A saved case as the finder lists it.
struct ContratMatch {
    QString reference;
    QString nom;
    QStringList immats;
    QString dateEffet; // "JJ/MM/AAAA", or empty
    QString savedAt;   // ISO-8601 UTC of the last save
    friend bool operator==(const ContratMatch&, const ContratMatch&) = default;
};

// How saved cases are found: by the beginning of their reference, of a word of the client's
// name or of a plate, whatever the case, accents, dashes and spaces.
namespace contratSearch {

// Raised whenever the terms taken from a record change, so that stores indexed before are
// indexed again.
inline constexpr int kLayout = 1;

// Lower case without accents, letters and digits only ("Bé-24 x" -> "be24x").
QString compactFold(QStringView text);

// The prefixes a query stands for, one per word; empty when it has no letter or digit.
std::vector<std::string> queryPrefixes(const QString& query);

// Both lists as one, without repeats: the exact reference first, then the latest saved.
std::vector<ContratMatch> mergeMatches(std::vector<ContratMatch> first,
                                       std::vector<ContratMatch> second,
                                       const QString& exactReference, int limit);

// The terms, summary and rank of a contract record { ref, data, updated_at, … }.
MemberTerms termsOf(const Json& record);
// The same for a record given by its members, without building it.
MemberTerms termsOf(const std::string& ref, const std::string& savedAt, const Json& data);
// The same from the record's text, read in the given zone (the machine's, asked once for many
// records); none when the text is not an object.
std::optional<MemberTerms> termsOfText(std::string_view recordText, const QTimeZone& zone);

ContratMatch matchFromSummary(const std::string& summary);

} // namespace contratSearch
} // namespace ravelune::store
