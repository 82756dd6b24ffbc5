#pragma once

#include "store/KeyValueStore.h"

namespace ravelune::store {

// A store over another one: reads go to the store `reading()` gives (when none, they find
// nothing), writes through `writing()`, which may open, refuse or report them. A new member of
// the store interface is forwarded here once for every such wrapper.
class ForwardingKeyValueStore : public KeyValueStore {
public:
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

protected:
    using Write = std::function<void(KeyValueStore& store)>;
    // The store reads go to; none when there is none to read.
    virtual KeyValueStore* reading() = 0;
    // Runs a write on the store writes go to, or throws StoreError.
    virtual void writing(const Write& work) = 0;
};

} // namespace ravelune::store
