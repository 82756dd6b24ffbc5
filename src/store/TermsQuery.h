#pragma once

#include <cstddef>
#include <string>

namespace ravelune::store::termsQuery {

// How the members matching every prefix are found.
enum class Plan {
    // The members having a term that begins with the first prefix are gathered through the term
    // table, the others checked on each, and the few found sorted by rank: for a prefix that
    // few terms begin with. Walking the rank index instead would read every member of the key
    // until enough matched, all of them when none does.
    Gathered,
    // The members are read in rank order, each checked, until enough match: for a prefix that
    // many terms begin with, where sorting all their members would cost more.
    Walked,
};

// The statement selecting (member, summary) of the key's members that match, the greatest rank
// first. Parameters: ?1 the key, ?2 the limit, ?3 the only member looked at (when
// `onlyMember`), then for each prefix its first text and the text past every text beginning
// with it.
std::string matchStatement(std::size_t prefixes, Plan plan, bool onlyMember);

} // namespace ravelune::store::termsQuery
