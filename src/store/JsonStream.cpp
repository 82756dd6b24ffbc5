/*
 * Checks, fingerprints and reformats JSON text in one forward pass. The parser pulls bytes through
 * the input's iterator, which asks for another chunk once the buffer is used up; a chunk is
 * fingerprinted as it is read, before the parser has seen it. The two formatters work on text in
 * memory and copy strings whole, since brackets, commas and spaces inside them are not structure.
 */
#include "store/JsonStream.h"

#include <QIODevice>
#include <functional>

namespace ravelune::store {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// Bytes are fingerprinted in blocks of this size, wherever the pieces they came in were cut.
constexpr std::size_t kFingerprintBlock = 64 * 1024;

} // namespace

void Fingerprint::add(std::string_view bytes) {
    m_size += bytes.size();
    // Going past m_block is allowed only while it is empty, or the blocks would be cut elsewhere.
    // Of 100,000 bytes given at once, 65,536 are hashed here and 34,464 wait in m_block.
    if (m_block.empty() && bytes.size() >= kFingerprintBlock) {
        // Whole blocks straight from the caller's bytes.
        while (bytes.size() >= kFingerprintBlock) {
            addBlock(bytes.substr(0, kFingerprintBlock));
            bytes.remove_prefix(kFingerprintBlock);
        }
    }
    while (!bytes.empty()) {
        const std::size_t take = std::min(bytes.size(), kFingerprintBlock - m_block.size());
        m_block.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (m_block.size() == kFingerprintBlock) {
            addBlock(m_block);
            m_block.clear();
        }
    }
}

void Fingerprint::addBlock(std::string_view block) {
    // std::hash promises equal results only within one run of the program, so fingerprints from
    // different runs are not comparable.
    const std::uint64_t hash = std::hash<std::string_view>{}(block);
    m_value ^= hash + 0x9E3779B97F4A7C15ULL + (m_value << 6) + (m_value >> 2);
}

// Closes a copy, so more bytes can still be added afterwards; a partial or empty last block is
// hashed too.
std::uint64_t Fingerprint::result() const {
    Fingerprint last = *this;
    last.addBlock(m_block);
    return last.m_value ^ (m_size * 0x100000001B3ULL);
}

DeviceInput::DeviceInput(QIODevice& device) : m_device(device), m_buffer(kChunk) {}

bool DeviceInput::available() {
    if (m_pos < m_end)
        return true;
    if (m_reachedEnd)
        return false;
    // Adding the used chunk to the offset before the reset keeps position() steady: after 65,536
    // bytes it is 0 + 65,536 before and 65,536 + 0 after.
    m_offset += static_cast<qint64>(m_end);
    m_pos = 0;
    m_end = 0;
    const qint64 read = m_device.read(m_buffer.data(), static_cast<qint64>(m_buffer.size()));
    // A device that fails to read ends the text there: what was read then does not parse.
    if (read <= 0) {
        m_reachedEnd = true;
        return false;
    }
    m_end = static_cast<std::size_t>(read);
    m_fingerprint.add(std::string_view(m_buffer.data(), m_end));
    return true;
}

bool deviceHoldsJson(QIODevice& device) {
    DeviceInput input(device);
    NestingSax sax;
    return parseDevice(input, sax);
}

void appendCompact(std::string& out, std::string_view valid) {
    std::size_t i = 0;
    while (i < valid.size()) {
        const char c = valid[i];
        if (c == '"') {
            // The string in one piece: its escapes are pairs, so a quote after a backslash is
            // never its end.
            std::size_t end = i + 1;
            while (end < valid.size() && valid[end] != '"')
                end += valid[end] == '\\' ? 2 : 1;
            // An unterminated string or a backslash as the last byte can push end past the text;
            // the clamp then copies what is left.
            end = std::min(end, valid.size() - 1);
            out.append(valid.substr(i, end + 1 - i));
            i = end + 1;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            out += c;
        ++i;
    }
}

// The first line gets no indent, as the caller has already placed it. At depth 1, {"a":2} puts its
// member after four spaces and its closing brace after two.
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
            // An empty container stays on one line. White space between its brackets would hide it
            // from this test, hence the need for compact text.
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
