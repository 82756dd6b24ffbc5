#include "store/JsonStream.h"

#include <QIODevice>
#include <algorithm>
#include <charconv>
#include <cstring>

namespace ravelune::store {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

int hexValue(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Far beyond any exponent a double can use, and far below what the sums below can hold.
constexpr long long kExponentCap = 1'000'000'000'000;

// A number too large for a double is refused like the parser does; one too small is zero. Only
// the side of the range matters, so the exponent is read saturated, however long it is written.
bool overflows(std::string_view number) {
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc::result_out_of_range)
        return false;
    // The power of ten just above the leading digit: 1 for 3.2, 0 for 0.32, -1 for 0.032.
    long long magnitude = 0;
    bool significant = false;
    bool fraction = false;
    std::size_t pos = number.front() == '-' ? 1 : 0;
    for (; pos < number.size() && (isDigit(number[pos]) || number[pos] == '.'); ++pos) {
        if (number[pos] == '.') {
            fraction = true;
            continue;
        }
        significant = significant || number[pos] != '0';
        if (!fraction && significant)
            ++magnitude;
        else if (fraction && !significant)
            --magnitude;
    }
    if (pos < number.size()) { // the exponent
        ++pos;
        const bool negative = number[pos] == '-';
        pos += number[pos] == '-' || number[pos] == '+';
        long long exponent = 0;
        for (; pos < number.size(); ++pos)
            exponent = std::min(exponent * 10 + (number[pos] - '0'), kExponentCap);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

} // namespace

JsonStreamReader::JsonStreamReader(QIODevice& device) : m_device(device), m_buffer(kChunk) {}

bool JsonStreamReader::fill() {
    if (m_failed)
        return false;
    m_offset += static_cast<qint64>(m_end);
    m_pos = 0;
    m_end = 0;
    const qint64 read = m_device.read(m_buffer.data(), static_cast<qint64>(m_buffer.size()));
    if (read < 0)
        return fail();
    m_end = static_cast<std::size_t>(read);
    return read > 0;
}

bool JsonStreamReader::fail() {
    m_failed = true;
    return false;
}

int JsonStreamReader::get() {
    if (m_pos == m_end && !fill())
        return -1;
    return static_cast<unsigned char>(m_buffer[m_pos++]);
}

int JsonStreamReader::peek() {
    for (;;) {
        if (m_failed)
            return -1;
        if (m_pos == m_end && !fill())
            return -1;
        const int c = static_cast<unsigned char>(m_buffer[m_pos]);
        if (!isSpace(c))
            return c;
        ++m_pos;
    }
}

bool JsonStreamReader::expect(char c) {
    if (peek() != static_cast<unsigned char>(c))
        return fail();
    ++m_pos;
    return true;
}

bool JsonStreamReader::take(char c) {
    if (peek() != static_cast<unsigned char>(c))
        return false;
    ++m_pos;
    return true;
}

bool JsonStreamReader::atEnd() {
    return !m_failed && peek() < 0 && !m_failed;
}

void JsonStreamReader::skipByteOrderMark() {
    if (m_pos == m_end && !fill())
        return;
    if (m_end - m_pos >= 3 && std::memcmp(m_buffer.data() + m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
}

bool JsonStreamReader::readString(std::string& out) {
    out.clear();
    if (!expect('"'))
        return false;
    return readRawString(nullptr, &out);
}

// After the opening quote: the string as written (escapes kept) and/or decoded.
bool JsonStreamReader::readRawString(std::string* raw, std::string* decoded) {
    for (;;) {
        if (m_pos == m_end && !fill())
            return fail();
        // The plain run first, in one piece.
        std::size_t run = m_pos;
        while (run < m_end) {
            const auto c = static_cast<unsigned char>(m_buffer[run]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++run;
        }
        if (run > m_pos) {
            if (raw)
                raw->append(m_buffer.data() + m_pos, run - m_pos);
            if (decoded)
                decoded->append(m_buffer.data() + m_pos, run - m_pos);
            m_pos = run;
            continue;
        }
        const int c = get();
        if (c == '"')
            return true;
        if (c < 0x20)
            return fail();
        if (c == '\\') {
            const int e = get();
            char plain = 0;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                plain = static_cast<char>(e);
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u':
                break;
            default:
                return fail();
            }
            if (e != 'u') {
                if (raw)
                    *raw += '\\', *raw += static_cast<char>(e);
                if (decoded)
                    *decoded += plain;
                continue;
            }
            auto readHex = [this, raw]() -> long {
                long value = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = get();
                    const int digit = hexValue(h);
                    if (digit < 0)
                        return -1;
                    if (raw)
                        *raw += static_cast<char>(h);
                    value = value * 16 + digit;
                }
                return value;
            };
            if (raw)
                *raw += "\\u";
            long cp = readHex();
            if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF))
                return fail();
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (get() != '\\' || get() != 'u')
                    return fail();
                if (raw)
                    *raw += "\\u";
                const long low = readHex();
                if (low < 0xDC00 || low > 0xDFFF)
                    return fail();
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            if (decoded)
                appendUtf8(*decoded, static_cast<char32_t>(cp));
            continue;
        }
        // A multi-byte UTF-8 sequence, checked as the parser does.
        int length = 0;
        int low = 0x80;
        int high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return fail();
        }
        char bytes[4] = {static_cast<char>(c)};
        for (int i = 1; i <= length; ++i) {
            const int next = get();
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
                return fail();
            bytes[i] = static_cast<char>(next);
        }
        if (raw)
            raw->append(bytes, static_cast<std::size_t>(length) + 1);
        if (decoded)
            decoded->append(bytes, static_cast<std::size_t>(length) + 1);
    }
}

bool JsonStreamReader::readNumber(std::string* out) {
    std::string text;
    auto next = [this]() -> int {
        if (m_pos == m_end && !fill())
            return -1;
        return static_cast<unsigned char>(m_buffer[m_pos]);
    };
    auto digits = [&]() {
        std::size_t count = 0;
        while (isDigit(next())) {
            text += m_buffer[m_pos++];
            ++count;
        }
        return count;
    };
    if (next() == '-')
        text += m_buffer[m_pos++];
    if (next() == '0') {
        text += m_buffer[m_pos++];
    } else if (digits() == 0) {
        return fail();
    }
    if (next() == '.') {
        text += m_buffer[m_pos++];
        if (digits() == 0)
            return fail();
    }
    if (next() == 'e' || next() == 'E') {
        text += m_buffer[m_pos++];
        if (next() == '+' || next() == '-')
            text += m_buffer[m_pos++];
        if (digits() == 0)
            return fail();
    }
    if (m_failed || overflows(text))
        return fail();
    if (out)
        *out += text;
    return true;
}

bool JsonStreamReader::readLiteral(const char* word, std::string* out) {
    for (const char* c = word; *c; ++c) {
        if (get() != static_cast<unsigned char>(*c))
            return fail();
    }
    if (out)
        *out += word;
    return true;
}

bool JsonStreamReader::readValue(std::string* out, int maxDepth) {
    m_stack.clear();
    // Reads a member name and its colon, inside an object.
    auto memberName = [&]() {
        if (!expect('"'))
            return false;
        if (out)
            *out += '"';
        if (!readRawString(out, nullptr))
            return false;
        if (out)
            *out += "\":";
        return expect(':');
    };
    for (;;) {
        const int c = peek();
        switch (c) {
        case '{':
        case '[': {
            ++m_pos;
            const char close = c == '{' ? '}' : ']';
            // Counted as parseJson counts: an empty one is a level too.
            if (m_stack.size() >= static_cast<std::size_t>(maxDepth))
                return fail();
            if (out)
                *out += static_cast<char>(c);
            if (take(close)) {
                if (out)
                    *out += close;
                break;
            }
            m_stack.push_back(close);
            if (c == '{' && !memberName())
                return false;
            continue;
        }
        case '"':
            ++m_pos;
            if (out)
                *out += '"';
            if (!readRawString(out, nullptr))
                return false;
            if (out)
                *out += '"';
            break;
        case 't':
            if (!readLiteral("true", out))
                return false;
            break;
        case 'f':
            if (!readLiteral("false", out))
                return false;
            break;
        case 'n':
            if (!readLiteral("null", out))
                return false;
            break;
        default:
            if (c != '-' && !isDigit(c))
                return fail();
            if (!readNumber(out))
                return false;
            break;
        }
        // A value is complete: close what it completes, or go on to the next one.
        for (;;) {
            if (m_stack.empty())
                return !m_failed;
            const int after = peek();
            if (after == static_cast<unsigned char>(m_stack.back())) {
                ++m_pos;
                if (out)
                    *out += m_stack.back();
                m_stack.pop_back();
                continue;
            }
            if (after != ',')
                return fail();
            ++m_pos;
            if (out)
                *out += ',';
            if (m_stack.back() == '}' && !memberName())
                return false;
            break;
        }
    }
}

void appendIndented(std::string& out, std::string_view compact, int depth) {
    auto newLine = [&] {
        out += '\n';
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
    };
    for (std::size_t i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        switch (c) {
        case '"': {
            const std::size_t start = i++;
            while (i < compact.size() && compact[i] != '"')
                i += compact[i] == '\\' ? 2 : 1;
            out.append(compact.substr(start, i - start + 1));
            break;
        }
        case '{':
        case '[':
            out += c;
            if (i + 1 < compact.size() && (compact[i + 1] == '}' || compact[i + 1] == ']')) {
                out += compact[++i];
                break;
            }
            ++depth;
            newLine();
            break;
        case '}':
        case ']':
            --depth;
            newLine();
            out += c;
            break;
        case ',':
            out += ',';
            newLine();
            break;
        case ':':
            out += ": ";
            break;
        default:
            out += c;
        }
    }
}

} // namespace ravelune::store
