#pragma once

#include "rules/Json.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace ravelune::store {

// A fingerprint of a stream of bytes, the same however the bytes are handed in: it tells whether
// a file still holds what was read from it before (an accidental change, not a forgery).
class Fingerprint {
public:
    void add(std::string_view bytes);
    std::uint64_t result() const;

private:
    void addBlock(std::string_view block);

    std::string m_block;
    std::uint64_t m_value = 0;
    std::uint64_t m_size = 0;
};

// A device read in small chunks as the input of the program's own JSON parser (nlohmann's SAX
// interface): a backup file of several hundred megabytes is checked without being held in
// memory, and what is accepted is by construction what parseJson accepts.
class DeviceInput {
public:
    explicit DeviceInput(QIODevice& device);

    // Bytes handed to the parser so far.
    qint64 position() const { return m_offset + static_cast<qint64>(m_pos); }
    // Whether the parser asked past the last byte.
    bool reachedEnd() const { return m_reachedEnd; }
    // Whether a NUL byte was handed out: the parser takes it for the end of its input, where the
    // program's parser, given the whole text, refuses it.
    bool sawNul() const { return m_sawNul; }
    // Of every byte read from the device so far.
    const Fingerprint& fingerprint() const { return m_fingerprint; }

    // A single-pass iterator over the bytes, as the parser's input adapter reads them.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        Iterator() = default;
        explicit Iterator(DeviceInput* input) : m_input(input) {}
        const char& operator*() const { return m_input->m_buffer[m_input->m_pos]; }
        Iterator& operator++() {
            m_input->m_sawNul = m_input->m_sawNul || m_input->m_buffer[m_input->m_pos] == '\0';
            ++m_input->m_pos;
            return *this;
        }
        // Only ever compared with the end: equal once the device has no byte left.
        bool operator==(const Iterator& other) const { return atEnd() == other.atEnd(); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        bool atEnd() const {
            return !m_input || (m_input->m_pos == m_input->m_end && !m_input->available());
        }
        DeviceInput* m_input = nullptr;
    };

    Iterator begin() { return Iterator(this); }
    Iterator end() { return {}; }

private:
    // Reads the next chunk once the buffer is used up; false at the end of the device.
    bool available();

    QIODevice& m_device;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    qint64 m_offset = 0;
    bool m_reachedEnd = false;
    bool m_sawNul = false;
    Fingerprint m_fingerprint;
};

// Runs nlohmann's strict parser over the whole device, telling `sax` what it reads; false when
// the text is not one valid JSON value or when `sax` stopped it. A leading byte order mark is
// skipped, as the parser does.
template <typename Sax> bool parseDevice(DeviceInput& input, Sax& sax) {
    return Json::sax_parse(input.begin(), input.end(), &sax, Json::input_format_t::json,
                           /*strict=*/true, /*ignore_comments=*/false) &&
           !input.sawNul();
}

// Events of the parser that only follow the nesting: `depth` counts the objects and arrays open
// around the next event; opening one past `maxDepth` stops the parse. The parser itself never
// recurses, so a hostile nesting costs nothing before it is refused.
struct NestingSax {
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit NestingSax(int depthBound = kMaxJsonDepth) : maxDepth(depthBound) {}

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(number_integer_t) { return true; }
    bool number_unsigned(number_unsigned_t) { return true; }
    bool number_float(number_float_t, const string_t&) { return true; }
    bool string(string_t&) { return true; }
    bool binary(binary_t&) { return true; }
    bool start_object(std::size_t) { return ++depth <= maxDepth; }
    bool key(string_t&) { return true; }
    bool end_object() {
        --depth;
        return true;
    }
    bool start_array(std::size_t) { return ++depth <= maxDepth; }
    bool end_array() {
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    int maxDepth;
    int depth = 0;
};

// Whether the whole device holds what parseJson accepts.
bool deviceHoldsJson(QIODevice& device);

// The JSON text (known to be valid) without its white space.
void appendCompact(std::string& out, std::string_view valid);

// Writes a compact JSON text (known to be valid) indented by two spaces per level, as the
// backup file shows it, starting at the given depth.
void appendIndented(std::string& out, std::string_view compact, int depth);

} // namespace ravelune::store
