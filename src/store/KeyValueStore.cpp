/*
 * Rebuilds a key's search terms for backends without a bulk way: the old terms are cleared and set
 * again from the members in a single transaction.
 */
#include "store/KeyValueStore.h"

namespace ravelune::store {

void KeyValueStore::rebuildTerms(const std::string& key, int layout, const MemberTermsOf& termsOf,
                                 const std::function<void(double)>& written) {
    transaction([&] {
        clearTerms(key);
        forEachMember(key, [&](const std::string& name, const std::string& value) {
            // A member without terms ends with none, as its old ones are already cleared.
            if (const auto terms = termsOf(name, value))
                setMemberTerms(key, name, *terms);
        });
        // Recorded in the same transaction as the terms it describes, so both change together.
        setTermsLayout(key, layout);
        written(1);
    });
}

std::optional<TermsRebuildStep> KeyValueStore::rebuildTermsStep(const std::string& key, int layout,
                                                                const MemberTermsOf& termsOf, int) {
    // A backend without another connection has no other writer to wait: one step does all.
    rebuildTerms(key, layout, termsOf, [](double) {});
    return TermsRebuildStep{static_cast<std::int64_t>(memberCount(key)), true};
}

} // namespace ravelune::store
