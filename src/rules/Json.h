#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace ravelune {

// Every stored layout keeps its members in a fixed order, so the whole program uses the
// order-keeping flavour.
using Json = nlohmann::ordered_json;

// Compact text (no white space between tokens); invalid UTF-8 is replaced, never thrown on.
std::string dumpCompact(const Json& value);

// The parsed value, or nothing when the text is not valid JSON.
std::optional<Json> parseJson(std::string_view text);

} // namespace ravelune
