#pragma once

#include "store/KeptVersionStore.h"
#include "store/SearchIndexStore.h"
#include "store/ValueStore.h"

#include <functional>
#include <memory>

namespace ravelune::store {

// The persistent per-user store: its values, the versions its members kept and the search index
// over them, in one backend so that one transaction covers all three. A caller needing one part
// only may take that interface.
class KeyValueStore : public ValueStore, public KeptVersionStore, public SearchIndexStore {
public:
    // Opens another connection to the same data, callable from any thread; the connection is
    // then used on the thread that opened it only.
    using Connect = std::function<std::unique_ptr<KeyValueStore>()>;

    ~KeyValueStore() override = default;

    // How to reach the same data from another thread; none when this object is the only way in
    // (a memory store).
    virtual Connect otherConnection() { return {}; }

    // Without a bulk way of its own, a rebuild clears the terms and sets each member's in one
    // transaction; a backend without another connection does it all in one step.
    void rebuildTerms(const std::string& key, int layout, const MemberTermsOf& termsOf,
                      const std::function<void(double share)>& written) override;
    std::optional<TermsRebuildStep> rebuildTermsStep(const std::string& key, int layout,
                                                     const MemberTermsOf& termsOf,
                                                     int atMost) override;
};

} // namespace ravelune::store
