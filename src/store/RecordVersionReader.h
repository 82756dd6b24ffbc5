#pragma once

#include <optional>
#include <string_view>

namespace ravelune::store {

// What a stored contract record says of itself, read from its text without building it: whether
// it reads at all (valid JSON nested within the bound, as parseJson reads it), whether it holds a
// case (an object whose `data` is an object) and its `version` as contratVersion reads it. A
// window coming back to a case only needs this, and building the record it then drops costs
// several times more than reading it through.
struct RecordVersion {
    bool readable = false;
    bool holdsWorkspace = false;
    std::optional<int> version;
};

RecordVersion readRecordVersion(std::string_view text);

} // namespace ravelune::store
