#include "store/KeyValueStore.h"

#include "store/JsonObjectText.h"

#include <unordered_map>
#include <utility>

namespace ravelune::store {

bool KeyValueStore::forEachMember(const std::string& key, const MemberVisitor& member) {
    const std::optional<std::string> text = get(key);
    if (!text)
        return false;
    return forEachObjectMember(*text,
                               [&](std::string name, std::string value) { member(name, value); });
}

std::size_t KeyValueStore::memberCount(const std::string& key) {
    std::size_t count = 0;
    forEachMember(key, [&](const std::string&, const std::string&) { ++count; });
    return count;
}

void KeyValueStore::setMemberTerms(const std::string&, const std::string&, const MemberTerms&) {}

void KeyValueStore::clearTerms(const std::string&) {}

int KeyValueStore::termsLayout(const std::string&) {
    return 0;
}

void KeyValueStore::setTermsLayout(const std::string&, int) {}

void KeyValueStore::rebuildTerms(const std::string& key, int layout, const MemberTermsOf& termsOf,
                                 const std::function<void(double)>& written) {
    transaction([&] {
        clearTerms(key);
        forEachMember(key, [&](const std::string& name, const std::string& value) {
            if (const auto terms = termsOf(name, value))
                setMemberTerms(key, name, *terms);
        });
        setTermsLayout(key, layout);
        written(1);
    });
}

void KeyValueStore::beginTermsRebuild(const std::string&, int) {}

std::optional<TermsRebuildStep> KeyValueStore::rebuildTermsStep(const std::string& key, int layout,
                                                                const MemberTermsOf& termsOf, int) {
    // A backend without another connection has no other writer to wait: one step does all.
    rebuildTerms(key, layout, termsOf, [](double) {});
    return TermsRebuildStep{static_cast<std::int64_t>(memberCount(key)), true};
}

std::vector<MemberMatch> KeyValueStore::findMembers(const std::string&,
                                                    const std::vector<std::string>&,
                                                    const std::string&, int) {
    return {};
}

std::string KeyValueStore::checkDamage(const std::function<bool()>&) {
    return {};
}

std::size_t KeyValueStore::forEachReadableMember(const std::string& key,
                                                 const MemberVisitor& member) {
    forEachMember(key, member);
    return 0;
}

void KeyValueStore::setObject(const std::string& key,
                              const std::function<bool(std::string&, std::string&)>& next) {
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
        name.clear();
        value.clear();
    }
    ObjectTextBuilder builder;
    for (const auto& [memberName, memberValue] : members)
        builder.add(memberName, memberValue);
    set(key, builder.finish());
}

} // namespace ravelune::store
