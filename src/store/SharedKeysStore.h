#pragma once

#include "store/KeyValueStore.h"

#include <memory>
#include <set>
#include <string>

namespace ravelune::store {

// One store made of two: the keys named as shared live in `shared` (an agency's server), every
// other key in `local` (the workstation's file). Each call goes to the store of its key, with its
// kept values and search terms. A transaction spans both: a unit that touches only one of them
// changes nothing in the other (a server store begins its transaction at its first statement).
// Damage is looked for in the local store, which is the one on this disk.
class SharedKeysStore final : public KeyValueStore {
public:
    SharedKeysStore(std::unique_ptr<KeyValueStore> local, std::unique_ptr<KeyValueStore> shared,
                    std::set<std::string> sharedKeys);

    KeyValueStore& local() { return *m_local; }
    KeyValueStore& shared() { return *m_shared; }

    Connect otherConnection() override;
    bool contains(const std::string& key) override;
    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    std::optional<std::string> getMember(const std::string& key,
                                         const std::string& member) override;
    void setMember(const std::string& key, const std::string& member,
                   const std::string& jsonValue) override;
    void setStampedMember(const std::string& key, const std::string& member,
                          const std::string& compactJson, const std::string& stamp) override;
    std::optional<std::string> memberStamp(const std::string& key,
                                           const std::string& member) override;
    bool forEachMember(const std::string& key, const MemberVisitor& member) override;
    std::size_t memberCount(const std::string& key) override;
    void setObject(const std::string& key,
                   const std::function<bool(std::string& name, std::string& value)>& next) override;
    void transaction(const std::function<void()>& work) override;
    std::string checkDamage(const std::function<bool()>& stop) override;
    std::size_t forEachReadableMember(const std::string& key, const MemberVisitor& member) override;

    void addPreviousValue(const std::string& key, const std::string& member,
                          const std::string& jsonValue) override;
    std::vector<PreviousValue> previousValues(const std::string& key,
                                              const std::string& member) override;
    void removePreviousValues(const std::string& key, const std::string& member,
                              const std::vector<std::int64_t>& seqs) override;

    void setMemberTerms(const std::string& key, const std::string& member,
                        const MemberTerms& terms) override;
    void clearTerms(const std::string& key) override;
    int termsLayout(const std::string& key) override;
    void setTermsLayout(const std::string& key, int layout) override;
    void rebuildTerms(const std::string& key, int layout, const MemberTermsOf& termsOf,
                      const std::function<void(double share)>& written) override;
    void beginTermsRebuild(const std::string& key, int layout) override;
    std::optional<TermsRebuildStep> rebuildTermsStep(const std::string& key, int layout,
                                                     const MemberTermsOf& termsOf,
                                                     int atMost) override;
    std::vector<MemberMatch> findMembers(const std::string& key,
                                         const std::vector<std::string>& prefixes,
                                         const std::string& exactMember, int limit) override;

private:
    KeyValueStore& of(const std::string& key);

    std::unique_ptr<KeyValueStore> m_local;
    std::unique_ptr<KeyValueStore> m_shared;
    std::set<std::string> m_sharedKeys;
};

} // namespace ravelune::store
