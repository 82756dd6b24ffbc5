#pragma once

#include "store/KeyValueStore.h"
#include "store/MemoryKeyValueStore.h"
#include "store/StoreError.h"

#include <memory>

namespace ravelune::testing {

// A store that refuses writes on demand, like a full disk. Reads keep working.
// Wraps another store (a memory store by default) and forwards everything else to it.
class RefusingStore final : public store::KeyValueStore {
public:
    explicit RefusingStore(std::unique_ptr<store::KeyValueStore> inner =
                               std::make_unique<store::MemoryKeyValueStore>())
        : m_inner(std::move(inner)) {}

    void setRefusing(bool refusing) { m_refusing = refusing; }
    bool refusing() const { return m_refusing; }
    // Writes refused since creation.
    int refusedWrites() const { return m_refused; }
    store::KeyValueStore& inner() { return *m_inner; }

    bool contains(const std::string& key) override { return m_inner->contains(key); }
    std::optional<std::string> get(const std::string& key) override { return m_inner->get(key); }
    void set(const std::string& key, const std::string& value) override {
        refuseIfAsked();
        m_inner->set(key, value);
    }
    void remove(const std::string& key) override {
        refuseIfAsked();
        m_inner->remove(key);
    }
    std::optional<std::string> getMember(const std::string& key,
                                         const std::string& member) override {
        return m_inner->getMember(key, member);
    }
    void setMember(const std::string& key, const std::string& member,
                   const std::string& value) override {
        refuseIfAsked();
        m_inner->setMember(key, member, value);
    }
    void addPreviousValue(const std::string& key, const std::string& member,
                          const std::string& value) override {
        refuseIfAsked();
        m_inner->addPreviousValue(key, member, value);
    }
    std::vector<store::PreviousValue> previousValues(const std::string& key,
                                                     const std::string& member) override {
        return m_inner->previousValues(key, member);
    }
    void removePreviousValues(const std::string& key, const std::string& member,
                              const std::vector<std::int64_t>& seqs) override {
        refuseIfAsked();
        m_inner->removePreviousValues(key, member, seqs);
    }
    void transaction(const std::function<void()>& work) override { m_inner->transaction(work); }
    void setMemberTerms(const std::string& key, const std::string& member,
                        const store::MemberTerms& terms) override {
        refuseIfAsked();
        m_inner->setMemberTerms(key, member, terms);
    }
    void clearTerms(const std::string& key) override {
        refuseIfAsked();
        m_inner->clearTerms(key);
    }
    int termsLayout(const std::string& key) override { return m_inner->termsLayout(key); }
    void setTermsLayout(const std::string& key, int layout) override {
        refuseIfAsked();
        m_inner->setTermsLayout(key, layout);
    }
    std::vector<store::MemberMatch> findMembers(const std::string& key,
                                                const std::vector<std::string>& prefixes,
                                                const std::string& exactMember,
                                                int limit) override {
        return m_inner->findMembers(key, prefixes, exactMember, limit);
    }

private:
    void refuseIfAsked() {
        if (!m_refusing)
            return;
        ++m_refused;
        throw store::StoreError("QuotaExceededError: the store is full", 13);
    }

    std::unique_ptr<store::KeyValueStore> m_inner;
    bool m_refusing = false;
    int m_refused = 0;
};

} // namespace ravelune::testing
