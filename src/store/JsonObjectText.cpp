#include "store/JsonObjectText.h"

#include "rules/Json.h"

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

// Position just after the string that starts at `pos` (on its opening quote).
std::size_t skipString(std::string_view text, std::size_t pos) {
    ++pos;
    while (pos < text.size() && text[pos] != '"')
        pos += text[pos] == '\\' ? 2 : 1;
    return pos + 1;
}

// Position just after the value that starts at `pos`. The text is known to be valid JSON.
std::size_t skipValue(std::string_view text, std::size_t pos) {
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
    if (!Json::accept(text))
        return false;
    std::size_t pos = skipSpace(text, 0);
    if (pos >= text.size() || text[pos] != '{')
        return false;
    pos = skipSpace(text, pos + 1);
    while (pos < text.size() && text[pos] == '"') {
        const std::size_t nameEnd = skipString(text, pos);
        std::string name = Json::parse(text.substr(pos, nameEnd - pos)).get<std::string>();
        pos = skipSpace(text, nameEnd) + 1; // past ':'
        pos = skipSpace(text, pos);
        const std::size_t valueEnd = skipValue(text, pos);
        member(std::move(name), dumpCompact(Json::parse(text.substr(pos, valueEnd - pos))));
        pos = skipSpace(text, valueEnd);
        if (pos < text.size() && text[pos] == ',')
            pos = skipSpace(text, pos + 1);
    }
    return true;
}

void ObjectTextBuilder::add(const std::string& name, std::string_view valueText) {
    if (!m_first)
        m_text += ',';
    m_first = false;
    m_text += dumpCompact(Json(name));
    m_text += ':';
    m_text += valueText;
}

std::string ObjectTextBuilder::finish() {
    m_text += '}';
    return std::move(m_text);
}

} // namespace ravelune::store
