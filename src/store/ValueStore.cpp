/*
 * Gives the member, stamp and damage operations default bodies resting on the whole-value calls,
 * so that a backend need only supply the pure virtual ones. Reads go through get and the object
 * parser, writes through one set of the complete text.
 */
#include "store/ValueStore.h"

#include "store/JsonObjectText.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace ravelune::store {

void ValueStore::setStampedMember(const std::string& key, const std::string& member,
                                  const std::string& compactJson, const std::string&) {
    setMember(key, member, compactJson);
}

std::optional<std::string> ValueStore::memberStamp(const std::string&, const std::string&) {
    return std::nullopt;
}

bool ValueStore::forEachMember(const std::string& key, const MemberVisitor& member) {
    const std::optional<std::string> text = get(key);
    if (!text)
        return false;
    return forEachObjectMember(*text,
                               [&](std::string name, std::string value) { member(name, value); });
}

// Costs a read and a parse of the whole value; an absent key or a value that is no object leaves
// the count at 0.
std::size_t ValueStore::memberCount(const std::string& key) {
    std::size_t count = 0;
    forEachMember(key, [&](const std::string&, const std::string&) { ++count; });
    return count;
}

void ValueStore::setObject(const std::string& key,
                           const std::function<bool(std::string&, std::string&)>& next) {
    // Everything is gathered before set is called, so an exception from `next` cannot touch the
    // stored value. The map gives each name's place in the vector: a=1, b=2, a=3 is written as
    // a=3, b=2.
    std::vector<std::pair<std::string, std::string>> members;
    std::unordered_map<std::string, std::size_t> places;
    std::string name;
    std::string value;
    while (next(name, value)) {
        if (const auto found = places.find(name); found != places.end()) {
            members[found->second].second = std::move(value);
        } else {
            places.emplace(name, members.size());
            members.emplace_back(std::move(name), std::move(value));
        }
        // The strings may have been moved from, which leaves their content unspecified: `next`
        // must find them empty.
        name.clear();
        value.clear();
    }
    ObjectTextBuilder builder;
    for (const auto& [memberName, memberValue] : members)
        builder.add(memberName, memberValue);
    set(key, builder.finish());
}

std::string ValueStore::checkDamage(const std::function<bool()>&) {
    return {};
}

std::size_t ValueStore::forEachReadableMember(const std::string& key, const MemberVisitor& member) {
    forEachMember(key, member);
    return 0;
}

} // namespace ravelune::store
