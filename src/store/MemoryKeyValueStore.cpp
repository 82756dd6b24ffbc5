/*
 * Keeps text values by key in one map, with three more maps beside it for search terms, their
 * layout numbers and previous member values. Member calls parse the whole text, work on the object
 * and, when writing, store the whole text again. Whole writes and removals also drop the key's
 * terms and layout number, while a member write leaves them. A search reads the terms and not the
 * values, so a member is found only after setMemberTerms has been called for it. A transaction
 * covers the four maps together.
 */
#include "store/MemoryKeyValueStore.h"

#include "rules/Json.h"

#include <algorithm>

namespace ravelune::store {

bool MemoryKeyValueStore::contains(const std::string& key) {
    return m_values.count(key) > 0;
}

std::optional<std::string> MemoryKeyValueStore::get(const std::string& key) {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

// Previous values stay when the whole value is replaced; only remove() drops them along with the
// key.
void MemoryKeyValueStore::set(const std::string& key, const std::string& value) {
    m_values[key] = value;
    clearTerms(key);
}

void MemoryKeyValueStore::remove(const std::string& key) {
    m_values.erase(key);
    clearTerms(key);
    std::erase_if(m_previous, [&key](const auto& entry) { return entry.first.first == key; });
}

std::optional<std::string> MemoryKeyValueStore::getMember(const std::string& key,
                                                          const std::string& member) {
    auto text = get(key);
    if (!text)
        return std::nullopt;
    auto object = parseJson(*text);
    // The contains() test comes first because operator[] on this object would insert a missing
    // member as null. A member that holds null is therefore returned as the text "null", not as
    // none.
    if (!object || !object->is_object() || !object->contains(member))
        return std::nullopt;
    return dumpCompact((*object)[member]);
}

void MemoryKeyValueStore::setMember(const std::string& key, const std::string& member,
                                    const std::string& jsonValue) {
    Json object = Json::object();
    if (auto text = get(key)) {
        // A missing, unreadable or non-object value counts as an empty object, so the write below
        // replaces such text with an object of this one member.
        if (auto parsed = parseJson(*text); parsed && parsed->is_object())
            object = std::move(*parsed);
    }
    // Text that does not parse is stored as JSON null; the member exists afterwards either way.
    object[member] = parseJson(jsonValue).value_or(Json());
    // Not through set(): one member written keeps the terms of the others.
    m_values[key] = dumpCompact(object);
}

void MemoryKeyValueStore::addPreviousValue(const std::string& key, const std::string& member,
                                           const std::string& jsonValue) {
    auto& previous = m_previous[{key, member}];
    // The next place after the newest, as the database numbers them.
    const std::int64_t seq = previous.empty() ? 1 : previous.back().seq + 1;
    // With 1, 2 and 3 kept, removing 1 still makes the next number 4, since it follows the last
    // entry and not the count.
    previous.push_back({seq, dumpCompact(parseJson(jsonValue).value_or(Json()))});
}

std::vector<PreviousValue> MemoryKeyValueStore::previousValues(const std::string& key,
                                                               const std::string& member) {
    const auto it = m_previous.find({key, member});
    if (it == m_previous.end())
        return {};
    // Stored oldest first, returned newest first.
    return {it->second.rbegin(), it->second.rend()};
}

void MemoryKeyValueStore::removePreviousValues(const std::string& key, const std::string& member,
                                               const std::vector<std::int64_t>& seqs) {
    const auto it = m_previous.find({key, member});
    if (it == m_previous.end())
        return;
    std::erase_if(it->second, [&seqs](const PreviousValue& kept) {
        return std::find(seqs.begin(), seqs.end(), kept.seq) != seqs.end();
    });
    // An emptied list is dropped, so numbering for this member starts again at 1.
    if (it->second.empty())
        m_previous.erase(it);
}

// The work runs on the live maps and so sees its own writes. On any exception the four copies
// taken beforehand are put back and the exception goes on to the caller. A new map added to the
// class has to be saved and restored here too.
void MemoryKeyValueStore::transaction(const std::function<void()>& work) {
    auto saved = m_values;
    auto savedPrevious = m_previous;
    auto savedTerms = m_terms;
    auto savedLayouts = m_termsLayouts;
    try {
        work();
    } catch (...) {
        m_values = std::move(saved);
        m_previous = std::move(savedPrevious);
        m_terms = std::move(savedTerms);
        m_termsLayouts = std::move(savedLayouts);
        throw;
    }
}

void MemoryKeyValueStore::setMemberTerms(const std::string& key, const std::string& member,
                                         const MemberTerms& terms) {
    m_terms[key][member] = terms;
}

void MemoryKeyValueStore::clearTerms(const std::string& key) {
    m_terms.erase(key);
    m_termsLayouts.erase(key);
}

int MemoryKeyValueStore::termsLayout(const std::string& key) {
    const auto it = m_termsLayouts.find(key);
    return it == m_termsLayouts.end() ? 0 : it->second;
}

void MemoryKeyValueStore::setTermsLayout(const std::string& key, int layout) {
    m_termsLayouts[key] = layout;
}

std::vector<MemberMatch> MemoryKeyValueStore::findMembers(const std::string& key,
                                                          const std::vector<std::string>& prefixes,
                                                          const std::string& exactMember,
                                                          int limit) {
    const auto keyTerms = m_terms.find(key);
    if (keyTerms == m_terms.end())
        return {};
    // Pointers into m_terms avoid copying the terms; they hold because nothing changes that map
    // during the search.
    std::vector<std::pair<const std::string*, const MemberTerms*>> found;
    for (const auto& [member, memberTerms] : keyTerms->second) {
        // A named reference, not the binding: clang before 16 refuses a binding in a lambda.
        const MemberTerms& terms = memberTerms;
        // Each prefix needs some term, and one term may serve several: "du" and "dup" are both met
        // by "dupont". An empty prefix list lets every member through.
        const bool all = std::all_of(prefixes.begin(), prefixes.end(), [&](const auto& prefix) {
            return std::any_of(terms.terms.begin(), terms.terms.end(),
                               [&](const auto& term) { return term.starts_with(prefix); });
        });
        if (all)
            found.emplace_back(&member, &terms);
    }
    // The exact member only moves ahead if it passed the prefix test. With ranks A 5, B 9 and C 1,
    // and C exact, the order is C, B, A. Equal ranks keep the map's order, by member name.
    std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
        const bool aExact = *a.first == exactMember;
        const bool bExact = *b.first == exactMember;
        if (aExact != bExact)
            return aExact;
        return a.second->rank > b.second->rank;
    });
    std::vector<MemberMatch> matches;
    for (const auto& [member, terms] : found) {
        // Tested before adding, so a limit of zero or less gives an empty list.
        if (static_cast<int>(matches.size()) >= limit)
            break;
        matches.push_back({*member, terms->summary});
    }
    return matches;
}

} // namespace ravelune::store
