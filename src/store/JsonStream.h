#pragma once

#include "rules/Json.h"

#include <QtGlobal>
#include <string>
#include <vector>

class QIODevice;

namespace ravelune::store {

// Reads JSON from a device piece by piece, holding only a small buffer and the value being
// read: a backup file of several hundred megabytes is checked and restored without being held
// in memory. Accepts exactly what the program's JSON parser accepts (strict RFC 8259, UTF-8 only,
// surrogates in pairs, finite numbers, nested within kMaxJsonDepth); after the first fault every
// call fails.
class JsonStreamReader {
public:
    explicit JsonStreamReader(QIODevice& device);

    bool failed() const { return m_failed; }
    // Bytes read so far.
    qint64 position() const { return m_offset + static_cast<qint64>(m_pos); }

    // The next byte after white space, or -1 at the end of the device.
    int peek();
    // Takes the given byte, after white space; fails when something else comes.
    bool expect(char c);
    // Takes the byte when it comes next (after white space).
    bool take(char c);
    // Reads a string, decoded, into `out` (replaced).
    bool readString(std::string& out);
    // Reads one whole value, nested no deeper than `maxDepth`; its compact text is appended to
    // `out` when one is given.
    bool readValue(std::string* out, int maxDepth = kMaxJsonDepth);
    // Whether only white space is left.
    bool atEnd();
    // A leading UTF-8 byte order mark is skipped, as text readers do.
    void skipByteOrderMark();

private:
    bool fill();
    int get();
    bool fail();
    bool readRawString(std::string* raw, std::string* decoded);
    bool readNumber(std::string* out);
    bool readLiteral(const char* word, std::string* out);

    QIODevice& m_device;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    qint64 m_offset = 0;
    bool m_failed = false;
    std::vector<char> m_stack;
};

// Writes a compact JSON text (known to be valid) indented by two spaces per level, as the
// backup file shows it, starting at the given depth.
void appendIndented(std::string& out, std::string_view compact, int depth);

} // namespace ravelune::store
