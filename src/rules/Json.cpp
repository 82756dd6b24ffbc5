/*
 * Wraps the library's writer and parser so that bad UTF-8 and bad syntax give a result, not an
 * exception.
 */
#include "rules/Json.h"

namespace ravelune {

std::string dumpCompact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> parseJson(std::string_view text) {
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error shows up as a discarded value.
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

} // namespace ravelune
