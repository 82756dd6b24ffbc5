#include "store/KeyValueStore.h"

#include "store/JsonObjectText.h"

namespace ravelune::store {

void KeyValueStore::forEachMember(
    const std::string& key,
    const std::function<void(const std::string& member, const std::string& value)>& visit) {
    if (const auto text = get(key))
        forEachObjectMember(*text,
                            [&](std::string name, std::string value) { visit(name, value); });
}

int KeyValueStore::memberCount(const std::string& key) {
    int count = 0;
    forEachMember(key, [&](const std::string&, const std::string&) { ++count; });
    return count;
}

void KeyValueStore::setMemberTerms(const std::string&, const std::string&, const MemberTerms&) {}

void KeyValueStore::clearTerms(const std::string&) {}

int KeyValueStore::termsLayout(const std::string&) {
    return 0;
}

void KeyValueStore::setTermsLayout(const std::string&, int) {}

std::vector<MemberMatch> KeyValueStore::findMembers(const std::string&,
                                                    const std::vector<std::string>&,
                                                    const std::string&, int) {
    return {};
}

} // namespace ravelune::store
