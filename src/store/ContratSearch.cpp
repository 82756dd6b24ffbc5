/*
 * Turns a contract record into what the search index holds for it, and turns typed queries and
 * stored summaries into what a search needs. A record comes in parsed (`termsOf`) or as raw text
 * (`termsOfText`); both fill the same plain fields, from which one function derives the folded
 * terms, the rank and a JSON summary. Queries go through the same folding, which lets their
 * prefixes meet the indexed terms. A match is rebuilt from its summary alone, without the record.
 */
#include "store/ContratSearch.h"

#include "rules/CorrectionsCles.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "store/DateEffetIso.h"
#include "store/JsonObjectText.h"
#include "store/WorkspaceData.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

namespace ravelune::store::contratSearch {
namespace {

namespace summaryKeys {
// These names are stored inside the index: `termsFromFields` writes them and `matchFromSummary`
// reads them back. After a rename, summaries already stored would show blank fields until
// `kLayout` is raised and the index rebuilt.
constexpr char ref[] = "ref";
constexpr char nom[] = "nom";
constexpr char immats[] = "immats";
constexpr char dateEffet[] = "dateEffet";
constexpr char savedAt[] = "savedAt";
} // namespace summaryKeys

// A missing member, one that is not a text, or a value that is not an object all give an empty
// string, so a damaged summary shows blanks instead of throwing.
template <typename J> QString textAt(const J& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string()
               ? QString::fromStdString(it->template get<std::string>())
               : QString();
}

// Keeps the terms unique and in order of first appearance. Callers rely on it to drop what folds
// to nothing, such as a lone dash.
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
    // The last word has no separator after it to close it in the loop.
    if (!word.isEmpty())
        words << word;
    // "Jean-Pierre Dupont" gives jean, jeanpierredupont, pierre, pierredupont and dupont; the last
    // run equals its word and is added once. Runs need only reach the end of the name because the
    // search matches beginnings: "jeanpierre" already finds "jeanpierredupont".
    for (qsizetype i = 0; i < words.size(); ++i) {
        addTerm(terms, compactFold(words[i]));
        addTerm(terms, compactFold(words.mid(i).join(QString())));
    }
}

} // namespace

// Stored terms were folded by this function, and so are the queries compared with them: a change
// to its result needs a higher `kLayout`, or older terms stop matching.
QString compactFold(QStringView text) {
    // Plain ASCII, most of what is indexed, has nothing to decompose.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        QString folded;
        folded.reserve(text.size());
        for (const QChar c : text)
            if (c.isLetterOrNumber())
                folded += c.toLower();
        return folded;
    }
    // Decomposing splits "é" into "e" and a combining accent, which is neither letter nor digit
    // and so falls out in the loop below.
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

// Only spaces separate words here: "AB-123-CD" is the single prefix "ab123cd", while "AB 123 CD"
// gives "ab", "123" and "cd", which `findContrats` also tries joined.
std::vector<std::string> queryPrefixes(const QString& query) {
    std::vector<std::string> prefixes;
    for (const QString& word : query.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        addTerm(prefixes, compactFold(word));
    return prefixes;
}

std::vector<ContratMatch> mergeMatches(std::vector<ContratMatch> first,
                                       std::vector<ContratMatch> second,
                                       const QString& exactReference, int limit) {
    // A reference found in both lists keeps the copy from `first`.
    for (ContratMatch& match : second)
        if (std::none_of(first.begin(), first.end(), [&](const ContratMatch& kept) {
                return kept.reference == match.reference;
            }))
            first.push_back(std::move(match));
    // Sorting comes before the cut to `limit`, so that an exact reference from the second list is
    // not lost behind a full first one. An empty save time sorts last among the inexact matches.
    std::stable_sort(first.begin(), first.end(), [&](const ContratMatch& a, const ContratMatch& b) {
        const bool aExact = a.reference == exactReference;
        const bool bExact = b.reference == exactReference;
        if (aExact != bExact)
            return aExact;
        // The same ISO-8601 layout everywhere: text order is time order.
        return a.savedAt > b.savedAt;
    });
    // `limit` must not be negative: the cast would make it a huge size.
    if (static_cast<int>(first.size()) > limit)
        first.resize(static_cast<std::size_t>(limit));
    return first;
}

namespace {

// What the index takes from a contract record.
struct RecordFields {
    std::string ref;
    std::string savedAt;
    std::string nom;
    std::string immatriculation;
    std::vector<std::string> periodeImmats;
    Json dateEffet; // a text, or null
};

// Shared by the parsed and the text readings, so that a save and a rebuild index the same record
// alike.
MemberTerms termsFromFields(const RecordFields& fields, const QTimeZone& zone) {
    MemberTerms terms;
    const QString ref = QString::fromStdString(fields.ref);
    const QString nom = rules::FormatsFR::cleanLine(QString::fromStdString(fields.nom)).trimmed();
    QStringList immats;
    // Plates are compared as shown, trimmed and in capitals: " ab-123-cd" and "AB-123-CD" are one.
    // The corrected plate is added first and so leads the list.
    auto addImmat = [&](const std::string& immat) {
        const QString shown = QString::fromStdString(immat).trimmed().toUpper();
        if (!shown.isEmpty() && !immats.contains(shown))
            immats << shown;
    };
    addImmat(fields.immatriculation);
    for (const std::string& immat : fields.periodeImmats)
        addImmat(immat);

    addTerm(terms.terms, compactFold(ref));
    addNameTerms(terms.terms, nom);
    // "AB-123-CD" and "AB 123 CD" stay two plates in the summary but fold to one term, "ab123cd".
    for (const QString& immat : immats)
        addTerm(terms.terms, compactFold(immat));

    const QString savedAt = QString::fromStdString(fields.savedAt);
    // The rank is the save time in milliseconds; the summary keeps the same time as text, which
    // `mergeMatches` compares.
    terms.rank = QDateTime::fromString(savedAt, Qt::ISODateWithMs).toMSecsSinceEpoch();
    Json summary = Json::object();
    summary[summaryKeys::ref] = ref.toStdString();
    summary[summaryKeys::nom] = nom.toStdString();
    summary[summaryKeys::immats] = Json::array();
    for (const QString& immat : immats)
        summary[summaryKeys::immats].push_back(immat.toStdString());
    const rules::DateOpt dateEffet =
        fields.dateEffet.is_string()
            ? dateEffetFromIso(QString::fromStdString(fields.dateEffet.get<std::string>()), zone)
            : std::nullopt;
    summary[summaryKeys::dateEffet] = rules::FormatsFR::formatDateFR(dateEffet).toStdString();
    summary[summaryKeys::savedAt] = savedAt.toStdString();
    terms.summary = dumpCompact(summary);
    return terms;
}

std::string stringAt(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

MemberTerms termsOf(const Json& record) {
    // A lasting null value lets the expression below stay a reference; a temporary in its place
    // would copy the whole case.
    static const Json none;
    return termsOf(stringAt(record, "ref"), stringAt(record, "updated_at"),
                   record.is_object() && record.contains("data") ? record["data"] : none);
}

MemberTerms termsOf(const std::string& ref, const std::string& savedAt, const Json& data) {
    RecordFields fields;
    fields.ref = ref;
    fields.savedAt = savedAt;
    static const Json none;
    const Json& corrections = data.is_object() && data.contains(workspaceKeys::corrections)
                                  ? data[workspaceKeys::corrections]
                                  : none;
    fields.nom = stringAt(corrections, rules::correctionKeys::nomSouscripteur);
    fields.immatriculation = stringAt(corrections, rules::correctionKeys::immatriculation);
    // Each `contains` must come before its `[]`: on a constant object, `[]` may only name a member
    // that exists.
    if (data.is_object() && data.contains(workspaceKeys::periodes) &&
        data[workspaceKeys::periodes].is_array())
        for (const Json& row : data[workspaceKeys::periodes])
            fields.periodeImmats.push_back(stringAt(row, rules::periodes::IMMAT));
    if (data.is_object() && data.contains("dateEffet") && data["dateEffet"].is_string())
        fields.dateEffet = data["dateEffet"];
    return termsFromFields(fields, QTimeZone::systemTimeZone());
}

std::optional<MemberTerms> termsOfText(std::string_view recordText, const QTimeZone& zone) {
    // Only the few members needed are looked for: most of a record is read over, never parsed.
    RecordFields fields;
    // These views point into `recordText`, which must outlive them. Without a "data" member the
    // view stays empty, and the record is still indexed by its reference.
    std::string_view data;
    if (!forEachMemberView(recordText, [&](std::string_view name, std::string_view value) {
            if (name == "ref")
                fields.ref = stringOfView(value);
            else if (name == "updated_at")
                fields.savedAt = stringOfView(value);
            else if (name == "data")
                data = value;
        }))
        return std::nullopt;
    std::string_view corrections;
    std::string_view periodes;
    forEachMemberView(data, [&](std::string_view name, std::string_view value) {
        // Members may come in any order, so the two parts are only noted here and read once the
        // pass is over.
        if (name == workspaceKeys::corrections)
            corrections = value;
        else if (name == workspaceKeys::periodes)
            periodes = value;
        else if (name == "dateEffet")
            fields.dateEffet = value.starts_with('"') ? Json(stringOfView(value)) : Json();
    });
    forEachMemberView(corrections, [&](std::string_view name, std::string_view value) {
        if (name == rules::correctionKeys::nomSouscripteur)
            fields.nom = stringOfView(value);
        else if (name == rules::correctionKeys::immatriculation)
            fields.immatriculation = stringOfView(value);
    });
    forEachElementView(periodes, [&](std::string_view row) {
        // Declared per row, so that a row without a plate does not inherit the previous one; its
        // empty text is skipped by `addImmat`.
        std::string immat;
        forEachMemberView(row, [&](std::string_view name, std::string_view value) {
            if (name == rules::periodes::IMMAT)
                immat = stringOfView(value);
        });
        fields.periodeImmats.push_back(std::move(immat));
    });
    return termsFromFields(fields, zone);
}

ContratMatch matchFromSummary(const std::string& summary) {
    // A summary that does not parse gives a match with every field empty, not an error.
    const Json object = parseJson(summary).value_or(Json::object());
    ContratMatch match;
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

} // namespace ravelune::store::contratSearch
