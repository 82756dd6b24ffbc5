/*
 * Turns a case record into folded search terms, a rank and a small JSON summary, and turns that
 * summary back into a match to show. Queries go through the same folding as the indexed text, so
 * accents, case and punctuation make no difference between the two. Merging then joins two lists
 * of matches into one ordered, limited list. A change to the folding alters both sides at once,
 * and terms computed earlier no longer agree with new queries.
 */
#include "store/CaseSearch.h"

#include "rules/CorrectionsCles.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "store/CaseData.h"
#include "store/DateEffetIso.h"

#include <QDateTime>
#include <algorithm>

namespace ravelune::store::caseSearch {
namespace {

namespace summaryKeys {
// The names under which termsFrom writes a summary and matchFromSummary reads it back; summaries
// already written under an old name would lose that field.
constexpr char ref[] = "ref";
constexpr char nom[] = "nom";
constexpr char immats[] = "immats";
constexpr char dateEffet[] = "dateEffet";
constexpr char savedAt[] = "savedAt";
} // namespace summaryKeys

// A missing member, a member that is not text and a parent that is not an object all give an empty
// string, so callers can chain lookups without checking each level.
template <typename J> QString textAt(const J& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string()
               ? QString::fromStdString(it->template get<std::string>())
               : QString();
}

// Empty terms are refused because an empty prefix would match everything; duplicates are dropped
// and the first position kept.
void addTerm(std::vector<std::string>& terms, const QString& term) {
    if (term.isEmpty())
        return;
    std::string text = term.toStdString();
    if (std::find(terms.begin(), terms.end(), text) == terms.end())
        terms.push_back(std::move(text));
}

// The words of a name, and each run of words to the end joined ("jean-pierre dupont" gives
// "jeanpierredupont" and "pierredupont"), so that a compound typed whole still matches.
void addNameTerms(std::vector<std::string>& terms, const QString& nom) {
    QStringList words;
    QString word;
    for (const QChar c : nom) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    // For "jean-pierre dupont" the terms are "jean", "jeanpierredupont", "pierre", "pierredupont"
    // and "dupont". A typed "jean-pierre" folds to "jeanpierre", a prefix of the second. For the
    // last word both calls give the same text and addTerm keeps one.
    for (qsizetype i = 0; i < words.size(); ++i) {
        addTerm(terms, compactFold(words[i]));
        addTerm(terms, compactFold(words.mid(i).join(QString())));
    }
}

} // namespace

QString compactFold(QStringView text) {
    // Compatibility decomposition splits "é" into "e" and a combining accent; the accent is
    // neither letter nor number, so the loop drops it. "AB-123-CD" becomes "ab123cd" the same way.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isLetterOrNumber())
            continue;
        // Ligatures that no decomposition spells out.
        switch (c.toLower().unicode()) {
        case u'œ':
            folded += QLatin1String("oe");
            break;
        case u'æ':
            folded += QLatin1String("ae");
            break;
        case u'ß':
            folded += QLatin1String("ss");
            break;
        default:
            folded += c.toLower();
        }
    }
    return folded;
}

// Splits on spaces only, so a hyphenated word stays one prefix, and a word made of punctuation
// alone folds to nothing and is left out.
std::vector<std::string> queryPrefixes(const QString& query) {
    std::vector<std::string> prefixes;
    for (const QString& word : query.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        addTerm(prefixes, compactFold(word));
    return prefixes;
}

// When both lists hold a reference, the match from `first` wins. Matches are appended as they are
// accepted, so a reference repeated within `second` is also taken once.
std::vector<CaseMatch> mergeMatches(std::vector<CaseMatch> first, std::vector<CaseMatch> second,
                                    const QString& exactReference, int limit) {
    for (CaseMatch& match : second)
        if (std::none_of(first.begin(), first.end(),
                         [&](const CaseMatch& kept) { return kept.reference == match.reference; }))
            first.push_back(std::move(match));
    // The exact reference is lifted to the front before the list is cut, so newer cases cannot
    // push it past the limit. Equal times keep their order, those of `first` ahead.
    std::stable_sort(first.begin(), first.end(), [&](const CaseMatch& a, const CaseMatch& b) {
        const bool aExact = a.reference == exactReference;
        const bool bExact = b.reference == exactReference;
        if (aExact != bExact)
            return aExact;
        // The same ISO-8601 layout everywhere: text order is time order.
        return a.savedAt > b.savedAt;
    });
    if (static_cast<int>(first.size()) > limit)
        first.resize(static_cast<std::size_t>(limit));
    return first;
}

namespace {

// Over either JSON flavour: a record read back for indexing is parsed without keeping the order
// of its members, which costs a fraction of an ordered parse.
template <typename J> MemberTerms termsFrom(const J& record) {
    MemberTerms terms;
    const QString ref = textAt(record, "ref");
    // A null value standing in for any missing level, so the references below always bind to
    // something and textAt reads it as empty. The `contains` tests must stay: indexing a const
    // object with an absent key is undefined.
    static const J none;
    const J& data = record.is_object() && record.contains("data") ? record["data"] : none;
    const J& corrections = data.is_object() && data.contains(caseKeys::corrections)
                               ? data[caseKeys::corrections]
                               : none;
    const QString nom =
        rules::FormatsFR::cleanLine(textAt(corrections, rules::correctionKeys::nomSouscripteur))
            .trimmed();
    QStringList immats;
    // Plates are compared trimmed and in capitals, so " ab-123-cd" and "AB-123-CD" are listed
    // once. "AB123CD" stays a separate plate in the summary, but folds to the same term, which
    // addTerm stores once.
    auto addImmat = [&](const QString& immat) {
        const QString shown = immat.trimmed().toUpper();
        if (!shown.isEmpty() && !immats.contains(shown))
            immats << shown;
    };
    addImmat(textAt(corrections, rules::correctionKeys::immatriculation));
    if (data.is_object() && data.contains(caseKeys::periodes) &&
        data[caseKeys::periodes].is_array())
        for (const J& row : data[caseKeys::periodes])
            addImmat(textAt(row, rules::periodes::IMMAT));

    addTerm(terms.terms, compactFold(ref));
    addNameTerms(terms.terms, nom);
    for (const QString& immat : immats)
        addTerm(terms.terms, compactFold(immat));

    const QString savedAt = textAt(record, "updated_at");
    // The rank is the save time as a number, "1970-01-01T00:00:01.500Z" giving 1500, while the
    // summary keeps the text that mergeMatches compares.
    terms.rank = QDateTime::fromString(savedAt, Qt::ISODateWithMs).toMSecsSinceEpoch();
    // Copied into a Json value because the record may be of the other JSON flavour; a date that is
    // not text becomes null.
    const Json dateEffet =
        data.is_object() && data.contains("dateEffet") && data["dateEffet"].is_string()
            ? Json(data["dateEffet"].template get<std::string>())
            : Json();
    Json summary = Json::object();
    summary[summaryKeys::ref] = ref.toStdString();
    summary[summaryKeys::nom] = nom.toStdString();
    summary[summaryKeys::immats] = Json::array();
    for (const QString& immat : immats)
        summary[summaryKeys::immats].push_back(immat.toStdString());
    summary[summaryKeys::dateEffet] =
        rules::FormatsFR::formatDateFR(dateEffetFromJson(dateEffet)).toStdString();
    summary[summaryKeys::savedAt] = savedAt.toStdString();
    terms.summary = dumpCompact(summary);
    return terms;
}

} // namespace

MemberTerms termsOf(const Json& record) {
    return termsFrom(record);
}

// Parses without exceptions: malformed text, or valid JSON that is not an object, gives nullopt,
// which differs from a record that merely has no terms.
std::optional<MemberTerms> termsOfText(std::string_view recordText) {
    const auto record = nlohmann::json::parse(recordText, nullptr, false);
    if (record.is_discarded() || !record.is_object())
        return std::nullopt;
    return termsFrom(record);
}

// An unreadable summary gives a match with empty fields instead of an error, and a plate that is
// not text is skipped.
CaseMatch matchFromSummary(const std::string& summary) {
    const Json object = parseJson(summary).value_or(Json::object());
    CaseMatch match;
    match.reference = textAt(object, summaryKeys::ref);
    match.nom = textAt(object, summaryKeys::nom);
    if (object.is_object() && object.contains(summaryKeys::immats) &&
        object[summaryKeys::immats].is_array())
        for (const Json& immat : object[summaryKeys::immats])
            if (immat.is_string())
                match.immats << QString::fromStdString(immat.get<std::string>());
    match.dateEffet = textAt(object, summaryKeys::dateEffet);
    match.savedAt = textAt(object, summaryKeys::savedAt);
    return match;
}

} // namespace ravelune::store::caseSearch
