#pragma once

#include "store/KeyValueStore.h"

#include <map>

namespace ravelune::store {

// Keeps whole values in memory and edits object members by read-modify-write of the whole
// text. It is the plain reading of the store's contract: tests use it as a fast store and as
// the reference the SQLite backend is compared with.
class MemoryKeyValueStore : public KeyValueStore {
public:
    bool contains(const std::string& key) override;
    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    std::optional<std::string> getMember(const std::string& key,
                                         const std::string& member) override;
    void setMember(const std::string& key, const std::string& member,
                   const std::string& jsonValue) override;
    void addPreviousValue(const std::string& key, const std::string& member,
                          const std::string& jsonValue) override;
    std::vector<PreviousValue> previousValues(const std::string& key,
                                              const std::string& member) override;
    void removePreviousValues(const std::string& key, const std::string& member,
                              const std::vector<std::int64_t>& seqs) override;
    void transaction(const std::function<void()>& work) override;
    void setMemberTerms(const std::string& key, const std::string& member,
                        const MemberTerms& terms) override;
    void clearTerms(const std::string& key) override;
    int termsLayout(const std::string& key) override;
    void setTermsLayout(const std::string& key, int layout) override;
    std::vector<MemberMatch> findMembers(const std::string& key,
                                         const std::vector<std::string>& prefixes,
                                         const std::string& exactMember, int limit) override;

private:
    std::map<std::string, std::string> m_values;
    // Previous values per (key, member), oldest first.
    std::map<std::pair<std::string, std::string>, std::vector<PreviousValue>> m_previous;
    std::map<std::string, std::map<std::string, MemberTerms>> m_terms;
    std::map<std::string, int> m_termsLayouts;
};

} // namespace ravelune::store
