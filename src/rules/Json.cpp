/*
 * Reads and writes JSON text without throwing on malformed content. nestsWithin scans the raw text
 * before a value is built, so the depth bound holds before the recursive work on values begins.
 * readableArrayElements first tries the whole text and, if that fails, cuts the array at its outer
 * commas and passes the pieces to parseJson one by one.
 */
#include "rules/Json.h"

namespace ravelune {

std::string dumpCompact(const Json& value) {
    // The -1 asks for no indentation and false leaves non-ASCII characters as UTF-8 instead of
    // escaping them; the default error handler would throw on invalid UTF-8.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool nestsWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and expose its
            // brackets to the count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth)
                return false;
        } else if (c == '}' || c == ']') {
            // Neither the kind nor the balance of brackets is checked here; a stray closing one is
            // left for the parser to refuse.
            --depth;
        }
    }
    return true;
}

bool acceptsJson(std::string_view text) {
    return nestsWithin(text) && Json::accept(text);
}

std::optional<Json> parseJson(std::string_view text) {
    if (!nestsWithin(text))
        return std::nullopt;
    // With exceptions off, a syntax error comes back as a discarded value.
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::optional<std::vector<Json>> readableArrayElements(std::string_view text) {
    // A valid text that is not an array ends here with nothing; the piecewise scan below serves
    // texts that fail as a whole.
    if (std::optional<Json> whole = parseJson(text)) {
        if (!whole->is_array())
            return std::nullopt;
        return std::vector<Json>(std::make_move_iterator(whole->begin()),
                                 std::make_move_iterator(whole->end()));
    }

    std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    if (i == text.size() || text[i] != '[')
        return std::nullopt;

    std::vector<Json> elements;
    const auto keep = [&](std::size_t from, std::size_t to) {
        // An empty or damaged piece does not parse and is dropped without disturbing its
        // neighbours.
        if (std::optional<Json> element = parseJson(text.substr(from, to - from)))
            elements.push_back(std::move(*element));
    };
    // Only strings and brackets matter for finding where an element ends; what lies between is
    // the element parser's business.
    std::string awaited; // the closing brackets still due, innermost last
    bool inString = false;
    std::size_t start = ++i;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
            awaited.push_back('}');
            break;
        case '[':
            awaited.push_back(']');
            break;
        case '}':
        case ']':
            // No bracket is due, so `]` closes the outer array and completes its last element,
            // while `}` closes nothing and the piece in progress is lost. What follows is not
            // read.
            if (awaited.empty()) {
                if (c == ']')
                    keep(start, i);
                return elements;
            }
            if (awaited.back() != c)
                return elements;
            awaited.pop_back();
            break;
        case ',':
            // A comma separates elements only outside inner brackets: [1,{"a":[2,3]},x,4] is cut
            // into four pieces, and x alone is left out.
            if (awaited.empty()) {
                keep(start, i);
                start = i + 1;
            }
            break;
        default:
            break;
        }
    }
    // The text ended inside the array: its last element is incomplete.
    return elements;
}

} // namespace ravelune
