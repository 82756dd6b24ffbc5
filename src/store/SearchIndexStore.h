#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ravelune::store {

// What a member is found by: words matched by prefix, a summary given back with each match and a
// rank (greater first).
struct MemberTerms {
    std::vector<std::string> terms;
    std::string summary;
    std::int64_t rank = 0;
};

// Where a rebuild of terms made a few members at a time stands after a step.
struct TermsRebuildStep {
    std::int64_t done = 0; // members indexed since the rebuild began
    bool finished = false; // every member indexed, the layout number set
};

struct MemberMatch {
    std::string member;
    std::string summary;
};

// Search terms of the members of a key, for the search and the indexing that feeds it. They go
// with the key: setting or removing the whole value drops them with their layout number, so
// that they never describe other values. A backend without search keeps none (the defaults).
class SearchIndexStore {
public:
    // The search terms of a member from its name and compact JSON text; none to leave it out.
    using MemberTermsOf = std::function<std::optional<MemberTerms>(const std::string& name,
                                                                   const std::string& value)>;

    virtual ~SearchIndexStore() = default;

    virtual void setMemberTerms(const std::string& key, const std::string& member,
                                const MemberTerms& terms);
    virtual void clearTerms(const std::string& key);
    // The number the terms were last built with (0 when none were).
    virtual int termsLayout(const std::string& key);
    virtual void setTermsLayout(const std::string& key, int layout);
    // Replaces the terms of the key by those `termsOf` gives for each of its members, read in
    // order, and sets their layout number; one unit. The same as clearing them and setting each
    // member's, but a backend may build them in bulk, after the reading: `written` then tells
    // the share of that writing done, from 0 to 1 (called with 1 at least once).
    virtual void rebuildTerms(const std::string& key, int layout, const MemberTermsOf& termsOf,
                              const std::function<void(double share)>& written) = 0;
    // The same rebuild made a few members at a time, each step a short unit of its own, so that
    // another writer waits for one step at most; searches meanwhile find the members indexed so
    // far (and the older terms of the others). `beginTermsRebuild` marks the key as being
    // rebuilt with the layout, unless it is marked so already (the rebuild then goes on where it
    // stopped, even in another run) or its terms are of that layout. Until the last step the
    // layout number is not set. A member set meanwhile keeps the terms its writer gave.
    virtual void beginTermsRebuild(const std::string& key, int layout);
    // Indexes the next members of the marked rebuild, at most `atMost`, and moves the mark past
    // them; the step that finds no more sets the layout number and drops the mark. None when no
    // rebuild with that layout is marked (a whole write of the key dropped it).
    virtual std::optional<TermsRebuildStep> rebuildTermsStep(const std::string& key, int layout,
                                                             const MemberTermsOf& termsOf,
                                                             int atMost) = 0;
    // Members having, for each prefix, a term that begins with it: the exact member first when it
    // matches, then by rank; at most `limit`.
    virtual std::vector<MemberMatch> findMembers(const std::string& key,
                                                 const std::vector<std::string>& prefixes,
                                                 const std::string& exactMember, int limit);
};

} // namespace ravelune::store
