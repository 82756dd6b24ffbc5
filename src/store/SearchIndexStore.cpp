/*
 * Gives backends without search their defaults: writes of terms are dropped and searches find
 * nothing.
 */
#include "store/SearchIndexStore.h"

namespace ravelune::store {

void SearchIndexStore::setMemberTerms(const std::string&, const std::string&, const MemberTerms&) {}

void SearchIndexStore::clearTerms(const std::string&) {}

// Stays 0 even after setTermsLayout, so callers read it as no terms built.
int SearchIndexStore::termsLayout(const std::string&) {
    return 0;
}

void SearchIndexStore::setTermsLayout(const std::string&, int) {}

void SearchIndexStore::beginTermsRebuild(const std::string&, int) {}

std::vector<MemberMatch> SearchIndexStore::findMembers(const std::string&,
                                                       const std::vector<std::string>&,
                                                       const std::string&, int) {
    return {};
}

} // namespace ravelune::store
