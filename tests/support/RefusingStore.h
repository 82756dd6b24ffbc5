#pragma once

#include "store/ForwardingKeyValueStore.h"
#include "store/MemoryKeyValueStore.h"
#include "store/StoreError.h"

#include <memory>

namespace ravelune::testing {

// A store that refuses writes on demand, like a full disk. Reads keep working.
// Wraps another store (a memory store by default) and forwards everything else to it.
class RefusingStore final : public store::ForwardingKeyValueStore {
public:
    // Takes ownership of `inner`, which must not be null: the forwarding calls dereference it
    // unchecked.
    explicit RefusingStore(std::unique_ptr<store::KeyValueStore> inner =
                               std::make_unique<store::MemoryKeyValueStore>())
        : m_inner(std::move(inner)) {}

    // Takes effect from the next write and leaves the refusal count as it is.
    void setRefusing(bool refusing) { m_refusing = refusing; }
    bool refusing() const { return m_refusing; }
    // Writes refused since creation.
    int refusedWrites() const { return m_refused; }
    // Writes made through this reference bypass the gate: they are neither refused nor counted. It
    // is valid only as long as this object lives.
    store::KeyValueStore& inner() { return *m_inner; }

    // A memory store has no other connection to hand out.
    Connect otherConnection() override { return {}; }
    // A unit of work is refused by its writes, not when it begins.
    void transaction(const std::function<void()>& work) override { m_inner->transaction(work); }
    // Members are gathered first and written as one whole value, which is what gets refused.
    void setObject(const std::string& key,
                   const std::function<bool(std::string&, std::string&)>& next) override {
        store::KeyValueStore::setObject(key, next);
    }
    // Marking a rebuild writes nothing here: the steps are what write.
    void beginTermsRebuild(const std::string& key, int layout) override {
        m_inner->beginTermsRebuild(key, layout);
    }

private:
    store::KeyValueStore* reading() override { return m_inner.get(); }
    void writing(const Write& work) override {
        if (m_refusing) {
            ++m_refused;
            throw store::StoreError("QuotaExceededError: the store is full", 13);
        }
        work(*m_inner);
    }

    std::unique_ptr<store::KeyValueStore> m_inner;
    bool m_refusing = false;
    int m_refused = 0;
};

} // namespace ravelune::testing
