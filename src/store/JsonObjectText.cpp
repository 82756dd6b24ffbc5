/*
 * Scans the text of JSON objects and arrays in place and hands out slices of it, so a large map is
 * walked without a tree for the whole. The helpers move a position forward over white space,
 * strings and values, and the walkers call them in turn from the opening bracket. Views point into
 * the caller's text, which must outlive them. A small builder writes an object's text in the other
 * direction.
 */
#include "store/JsonObjectText.h"

#include "rules/Json.h"

#include <algorithm>

namespace ravelune::store {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpace(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    return pos;
}

// Position just after the string that starts at `pos` (on its opening quote); at most the end.
std::size_t skipString(std::string_view text, std::size_t pos) {
    // Each quote found is the end unless an odd run of backslashes escapes it.
    for (std::size_t quote = text.find('"', pos + 1); quote != std::string_view::npos;
         quote = text.find('"', quote + 1)) {
        // The count stops at the opening quote at the latest, as that is no backslash. In "a\"b"
        // one backslash keeps the quote inside the string; in "a\\" two form an escaped backslash,
        // so the quote after them closes it.
        std::size_t backslashes = 0;
        while (text[quote - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return quote + 1;
    }
    return text.size();
}

// Position just after the value that starts at `pos`. The text is known to be valid JSON.
std::size_t skipValue(std::string_view text, std::size_t pos) {
    // In [1,{"a":2}],3 the depth goes 1, 2, 1, 0 and the result is the position of the comma after
    // the array.
    int depth = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
            pos = skipString(text, pos);
            if (depth == 0)
                return pos;
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
            if (depth == 0)
                return pos + 1;
            // A bare value such as the 12 in {"a":12} ends at its parent's bracket, which is left
            // for the caller.
            if (depth < 0)
                return pos;
        } else if (depth == 0 && (c == ',' || isSpace(c))) {
            return pos;
        }
        ++pos;
    }
    return pos;
}

} // namespace

bool forEachObjectMember(std::string_view text,
                         const std::function<void(std::string, std::string)>& member) {
    if (!acceptsJson(text))
        return false;
    return forEachMemberView(text, [&member](std::string_view name, std::string_view value) {
        member(std::string(name), dumpCompact(Json::parse(value)));
    });
}

bool forEachMemberView(std::string_view validText,
                       const std::function<void(std::string_view, std::string_view)>& member) {
    std::size_t pos = skipSpace(validText, 0);
    if (pos >= validText.size() || validText[pos] != '{')
        return false;
    pos = skipSpace(validText, pos + 1);
    std::string unescaped;
    while (pos < validText.size() && validText[pos] == '"') {
        const std::size_t nameEnd = skipString(validText, pos);
        std::string_view name = validText.substr(pos + 1, nameEnd - pos - 2);
        // The view of an unescaped name lasts until the next escaped name overwrites the buffer,
        // so a callback must copy a name it keeps.
        if (name.find('\\') != std::string_view::npos) {
            unescaped = stringOfView(validText.substr(pos, nameEnd - pos));
            name = unescaped;
        }
        pos = skipSpace(validText, skipSpace(validText, nameEnd) + 1); // past ':'
        // When the text breaks off after a name, the position can lie past the end; substr would
        // throw there, so both bounds are clamped.
        const std::size_t valueEnd = std::min(skipValue(validText, pos), validText.size());
        member(name, validText.substr(std::min(pos, valueEnd), valueEnd - std::min(pos, valueEnd)));
        pos = skipSpace(validText, valueEnd);
        if (pos < validText.size() && validText[pos] == ',')
            pos = skipSpace(validText, pos + 1);
    }
    return true;
}

bool forEachElementView(std::string_view validText,
                        const std::function<void(std::string_view)>& element) {
    std::size_t pos = skipSpace(validText, 0);
    if (pos >= validText.size() || validText[pos] != '[')
        return false;
    pos = skipSpace(validText, pos + 1);
    while (pos < validText.size() && validText[pos] != ']') {
        const std::size_t valueEnd = std::min(skipValue(validText, pos), validText.size());
        // In malformed text such as [} the value is empty and the position would never move, so
        // the walk stops.
        if (valueEnd == pos)
            break;
        element(validText.substr(pos, valueEnd - pos));
        pos = skipSpace(validText, valueEnd);
        if (pos < validText.size() && validText[pos] == ',')
            pos = skipSpace(validText, pos + 1);
    }
    return true;
}

std::string stringOfView(std::string_view validValue) {
    if (validValue.size() < 2 || validValue.front() != '"' || validValue.back() != '"')
        return {};
    const std::string_view inside = validValue.substr(1, validValue.size() - 2);
    if (inside.find('\\') == std::string_view::npos)
        return std::string(inside);
    const auto parsed = parseJson(validValue);
    return parsed && parsed->is_string() ? parsed->get<std::string>() : std::string();
}

// The name is escaped here, but valueText goes in as it stands and must already be valid JSON. A
// repeated name is written again.
void ObjectTextBuilder::add(const std::string& name, std::string_view valueText) {
    if (!m_first)
        m_text += ',';
    m_first = false;
    m_text += dumpCompact(Json(name));
    m_text += ':';
    m_text += valueText;
}

// Moves the text out, so the builder is spent afterwards; with no member added the result is {}.
std::string ObjectTextBuilder::finish() {
    m_text += '}';
    return std::move(m_text);
}

} // namespace ravelune::store
