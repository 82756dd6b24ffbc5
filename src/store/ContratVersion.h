#pragma once

#include "rules/Json.h"

#include <optional>

namespace ravelune::store {

// The `version` of a stored contract record, when it is one a save can go on from: a whole
// number from 0 up to half the largest int (the saves counted on from it stay ints). A version
// that is missing, written as text, negative, fractional, too large or not finite is damaged and
// yields none; the reader then takes its default, as for any damaged stored value.
std::optional<int> contratVersion(const Json& record);

} // namespace ravelune::store
