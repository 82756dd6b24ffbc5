#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ravelune::store {

// A value a member held before it was replaced, with its place among the member's kept values
// (a greater place is newer).
struct PreviousValue {
    std::int64_t seq = 0;
    std::string value;
    friend bool operator==(const PreviousValue&, const PreviousValue&) = default;
};

// The values members held before they were replaced, for the callers that keep versions.
class KeptVersionStore {
public:
    virtual ~KeptVersionStore() = default;

    // Keeps a value (JSON text) as the newest of the member's previous values. Which values to
    // keep, and for how long, is the caller's rule: nothing is dropped here.
    virtual void addPreviousValue(const std::string& key, const std::string& member,
                                  const std::string& jsonValue) = 0;
    // The member's kept previous values (compact JSON), newest first.
    virtual std::vector<PreviousValue> previousValues(const std::string& key,
                                                      const std::string& member) = 0;
    // Drops the member's previous values at these places (unknown places are ignored).
    virtual void removePreviousValues(const std::string& key, const std::string& member,
                                      const std::vector<std::int64_t>& seqs) = 0;
};

} // namespace ravelune::store
