#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace ravelune::store {

// Text values under exact keys (UTF-8), what every reader and writer of stored data needs.
//
// Besides whole values, a key whose value is a JSON object can be read and written one member at
// a time. The result is the same as reading the whole object, changing one member and writing it
// back (an existing member keeps its place, a new one goes last; a value that is absent, not JSON
// or not an object counts as an empty object), but a backend may keep such values one member per
// row so that the cost does not grow with the size of the object.
//
// Every operation throws StoreError when the backend fails or refuses a write.
class ValueStore {
public:
    // Gets a member's name and its value as compact JSON text.
    using MemberVisitor = std::function<void(const std::string& name, const std::string& value)>;

    virtual ~ValueStore() = default;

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
    // Sets one member with its stamp: a short text about the value (its version, when it was
    // written) that memberStamp reads without reading the value. `compactJson` must be compact
    // JSON as dumpCompact writes it: it is stored as given. A backend without stamps sets the
    // member alone.
    virtual void setStampedMember(const std::string& key, const std::string& member,
                                  const std::string& compactJson, const std::string& stamp);
    // The stamp the member was last written with; none when it is absent or was last written
    // without one (setMember, a whole-value write, an older program).
    virtual std::optional<std::string> memberStamp(const std::string& key,
                                                   const std::string& member);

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

    // What a check of the stored data found damaged, in the backend's words; empty when it is
    // sound, when the backend has nothing to check, or when `stop` ended the check early.
    virtual std::string checkDamage(const std::function<bool()>& stop);
    // Like forEachMember, for a store found damaged: every member that can still be read, in an
    // order of the backend's choosing, a damaged part skipped rather than ending the walk.
    // Returns how many members were known but could not be read.
    virtual std::size_t forEachReadableMember(const std::string& key, const MemberVisitor& member);
};

} // namespace ravelune::store
