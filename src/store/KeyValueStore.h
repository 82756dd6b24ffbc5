#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

// A value a member held before it was replaced, with its place among the member's kept values
// (a greater place is newer).
struct PreviousValue {
    std::int64_t seq = 0;
    std::string value;
    friend bool operator==(const PreviousValue&, const PreviousValue&) = default;
};

// The persistent per-user store: text values under exact keys (UTF-8).
//
// Besides whole values, a key whose value is a JSON object can be read and written one member at
// a time. The result is the same as reading the whole object, changing one member and writing it
// back (an existing member keeps its place, a new one goes last; a value that is absent, not JSON
// or not an object counts as an empty object), but a backend may keep such values one member per
// row so that the cost does not grow with the size of the object.
//
// Every operation throws StoreError when the backend fails or refuses a write.
class KeyValueStore {
public:
    // Gets a member's name and its value as compact JSON text.
    using MemberVisitor = std::function<void(const std::string& name, const std::string& value)>;
    // The search terms of a member from its name and compact JSON text; none to leave it out.
    using MemberTermsOf = std::function<std::optional<MemberTerms>(const std::string& name,
                                                                   const std::string& value)>;

    // Opens another connection to the same data, callable from any thread; the connection is
    // then used on the thread that opened it only.
    using Connect = std::function<std::unique_ptr<KeyValueStore>()>;

    virtual ~KeyValueStore() = default;

    // How to reach the same data from another thread; none when this object is the only way in
    // (a memory store).
    virtual Connect otherConnection() { return {}; }

    virtual bool contains(const std::string& key) = 0;
    virtual std::optional<std::string> get(const std::string& key) = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;

    // The compact JSON text of one member of the object stored under the key.
    virtual std::optional<std::string> getMember(const std::string& key,
                                                 const std::string& member) = 0;
    // Sets one member (value given as JSON text) of the object stored under the key.
    virtual void setMember(const std::string& key, const std::string& member,
                           const std::string& jsonValue) = 0;

    // Keeps a value (JSON text) as the newest of the member's previous values. Which values to
    // keep, and for how long, is the caller's rule: nothing is dropped here.
    virtual void addPreviousValue(const std::string& key, const std::string& member,
                                  const std::string& jsonValue) = 0;
    // The member's kept previous values (compact JSON), newest first.
    virtual std::vector<PreviousValue> previousValues(const std::string& key,
                                                      const std::string& member) = 0;
    // Drops the member's previous values at these places (unknown places are ignored).
    virtual void removePreviousValues(const std::string& key, const std::string& member,
                                      const std::vector<std::int64_t>& seqs) = 0;

    // Calls `member` with the name and compact JSON text of each member of the object stored
    // under the key, in order, without holding the whole object. Returns false, calling nothing,
    // when the key is absent or its value is not a JSON object.
    virtual bool forEachMember(const std::string& key, const MemberVisitor& member);
    // How many members the object stored under the key has (0 when it is none).
    virtual std::size_t memberCount(const std::string& key);
    // Replaces the value under the key by an object whose members `next` gives one at a time
    // (name, and value as valid compact JSON text) until it returns false; a name given again
    // replaces the earlier value in its place. One unit: an exception from `next` or from the
    // backend leaves the old value.
    virtual void setObject(const std::string& key,
                           const std::function<bool(std::string& name, std::string& value)>& next);

    // Runs the function with no other writer in between (other processes included). Nested calls
    // join the outer unit. An exception thrown by the function undoes its writes.
    virtual void transaction(const std::function<void()>& work) = 0;

    // Search terms of the members of a key. They go with the key: setting or removing the whole
    // value drops them with their layout number, so that they never describe other values.
    // A backend without search keeps none (the defaults).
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
                              const std::function<void(double share)>& written);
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
    virtual std::optional<TermsRebuildStep>
    rebuildTermsStep(const std::string& key, int layout, const MemberTermsOf& termsOf, int atMost);
    // Members having, for each prefix, a term that begins with it: the exact member first when it
    // matches, then by rank; at most `limit`.
    virtual std::vector<MemberMatch> findMembers(const std::string& key,
                                                 const std::vector<std::string>& prefixes,
                                                 const std::string& exactMember, int limit);

    // What a check of the stored data found damaged, in the backend's words; empty when it is
    // sound, when the backend has nothing to check, or when `stop` ended the check early.
    virtual std::string checkDamage(const std::function<bool()>& stop);
    // Like forEachMember, for a store found damaged: every member that can still be read, in an
    // order of the backend's choosing, a damaged part skipped rather than ending the walk.
    // Returns how many members were known but could not be read.
    virtual std::size_t forEachReadableMember(const std::string& key, const MemberVisitor& member);
};

} // namespace ravelune::store
