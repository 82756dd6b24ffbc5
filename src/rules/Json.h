#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelune {

// Every stored layout keeps its members in a fixed order, so the whole program uses the
// order-keeping flavour.
using Json = nlohmann::ordered_json;

// The deepest stored layout, the list of open cases (entry, carried case data, its corrections,
// a claims list, a claim), nests seven levels. A text nested deeper than this bound comes from a
// hostile or broken file and is refused by every reader: the writer and the copy of a parsed
// value recurse once per level, and a hundred thousand levels exhaust the stack.
inline constexpr int kMaxJsonDepth = 64;

// Whether the objects and arrays of the text nest no deeper than `maxDepth`, strings skipped.
// Stops at the first level beyond the bound; never recurses.
bool nestsWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// Whether parseJson reads the text: valid JSON, nested within the bound.
bool acceptsJson(std::string_view text);

// Compact text (no white space between tokens); invalid UTF-8 is replaced, never thrown on.
std::string dumpCompact(const Json& value);

// The parsed value, or nothing when the text is not valid JSON or nests deeper than the bound.
std::optional<Json> parseJson(std::string_view text);

// The elements of a JSON array, each read on its own, so that one damaged element (a number out
// of range, a broken escape) costs only itself: the elements that do not read are left out.
// Nothing when the text does not open an array. Where the text stops making sense (a bracket
// that closes nothing, the end of the text inside the array) the elements before it are kept.
std::optional<std::vector<Json>> readableArrayElements(std::string_view text);

} // namespace ravelune
