/*
 * Reads minisign public keys and signatures and checks a file against them with libsodium. The two
 * parsers turn text into fixed-size arrays and yield nothing when a prefix, line count or length
 * is wrong. `verifyFile` takes both results, compares the key ids, has `verifyContent` check the
 * file, then checks the global signature that ties the trusted comment to the first one. Parsing
 * proves no authenticity: a parsed signature and its comment count only once `verifyFile` has
 * returned an empty text.
 */
#include "update/Minisign.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <cstring>
#include <sodium.h>

namespace ravelune::host::minisign {

namespace {

constexpr char kUntrusted[] = "untrusted comment:";
// The final space belongs to the prefix: `signatureFromFile` cuts by this length, and the signed
// comment starts right after it.
constexpr char kTrusted[] = "trusted comment: ";
// Two algorithm letters, eight bytes of key id, then the key: 42 bytes, hence the offsets 2 and 10
// used when copying.
constexpr qsizetype kKeyBytes = 2 + 8 + 32;
// The same layout with a 64-byte signature: 74 bytes.
constexpr qsizetype kSignatureBytes = 2 + 8 + 64;
// Read size while hashing: the package is never held whole in memory.
constexpr qint64 kHashChunk = 1 << 20;

bool sodiumReady() {
    // `sodium_init` gives 0 the first time, 1 when already done and -1 on failure. The static runs
    // it once and keeps a failure for the rest of the run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Without the abort option Qt skips characters outside the alphabet, and a damaged line could
// still decode to something.
std::optional<QByteArray> strictBase64(QByteArrayView text) {
    auto decoded =
        QByteArray::fromBase64Encoding(text.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// The lines of a small text file, without their line ends; a last empty line is dropped.
QList<QByteArray> linesOf(QByteArrayView text) {
    // "a\nb\n" splits into three parts, the last one empty. Just one such part is dropped, so an
    // additional blank line at the end still fails the callers' line counts.
    QList<QByteArray> lines = text.toByteArray().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// No bounds check here: the caller must have made sure that `in` holds at least `from` + N bytes.
template <std::size_t N>
void copyInto(std::array<unsigned char, N>& out, const QByteArray& in, qsizetype from) {
    std::memcpy(out.data(), in.constData() + from, N);
}

std::optional<PublicKey> keyFromLine(QByteArrayView line) {
    const auto bytes = strictBase64(line);
    if (!bytes || bytes->size() != kKeyBytes || !bytes->startsWith("Ed"))
        return std::nullopt;
    PublicKey key;
    copyInto(key.keyId, *bytes, 2);
    copyInto(key.key, *bytes, 10);
    return key;
}

std::optional<PublicKey> keyFromFile(QByteArrayView text) {
    const QList<QByteArray> lines = linesOf(text);
    if (lines.size() != 2 || !lines[0].startsWith(kUntrusted))
        return std::nullopt;
    return keyFromLine(lines[1]);
}

std::optional<Signature> signatureFromFile(QByteArrayView text) {
    const QList<QByteArray> lines = linesOf(text);
    // In order: untrusted comment, signature, trusted comment, global signature. The first comment
    // is checked for its prefix and then dropped, as no signature covers it.
    if (lines.size() != 4 || !lines[0].startsWith(kUntrusted) || !lines[2].startsWith(kTrusted))
        return std::nullopt;
    const auto bytes = strictBase64(lines[1]);
    const auto global = strictBase64(lines[3]);
    if (!bytes || bytes->size() != kSignatureBytes || !global || global->size() != 64)
        return std::nullopt;
    Signature signature;
    // The case of the second letter alone tells the two forms apart; other letters are refused.
    if (bytes->startsWith("ED"))
        signature.prehashed = true;
    else if (bytes->startsWith("Ed"))
        signature.prehashed = false;
    else
        return std::nullopt;
    copyInto(signature.keyId, *bytes, 2);
    copyInto(signature.signature, *bytes, 10);
    signature.trustedComment = lines[2].mid(qsizetype(std::strlen(kTrusted)));
    copyInto(signature.globalSignature, *global, 0);
    return signature;
}

bool verifyDetached(const std::array<unsigned char, 64>& signature, const unsigned char* message,
                    std::size_t size, const PublicKey& key) {
    return crypto_sign_verify_detached(signature.data(), message, size, key.key.data()) == 0;
}

// Returns an empty text on success. `file` must be open and at its start, since the hashing loop
// reads on from the current position.
QString verifyContent(const PublicKey& key, const Signature& signature, QFile& file) {
    if (!signature.prehashed) {
        // The legacy form signs the file itself: mapped, not read into memory.
        const qint64 size = file.size();
        // An empty file cannot be mapped, so size 0 skips the mapping and verifies zero bytes at
        // the address of a static byte. The mapping lasts until `file` is closed.
        const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
        if (size > 0 && !mapped)
            return QStringLiteral("package unreadable: ") + file.errorString();
        static const unsigned char empty = 0;
        return verifyDetached(signature.signature, mapped ? mapped : &empty, std::size_t(size), key)
                   ? QString()
                   : QStringLiteral("package signature invalid");
    }
    crypto_generichash_state state;
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
    // No key and the longest output, 64 bytes, make this BLAKE2b-512. The final call must be given
    // the same length.
    crypto_generichash_init(&state, nullptr, 0, hash.size());
    QByteArray chunk(kHashChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read < 0)
            return QStringLiteral("package unreadable: ") + file.errorString();
        if (read == 0)
            break;
        // Just the bytes read are hashed: the last chunk is usually shorter than the buffer, whose
        // remainder holds old data.
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                                  std::size_t(read));
    }
    crypto_generichash_final(&state, hash.data(), hash.size());
    return verifyDetached(signature.signature, hash.data(), hash.size(), key)
               ? QString()
               : QStringLiteral("package signature invalid");
}

} // namespace

std::optional<PublicKey> parsePublicKey(QByteArrayView text) {
    text = text.trimmed();
    if (text.startsWith(kUntrusted))
        return keyFromFile(text);
    const auto decoded = strictBase64(text);
    // A lone key line is valid base64 too, but decodes to bytes starting with "Ed", not the
    // comment prefix, so it falls through to `keyFromLine`.
    if (decoded && decoded->startsWith(kUntrusted))
        return keyFromFile(*decoded);
    return keyFromLine(text);
}

std::optional<Signature> parseSignature(QByteArrayView text) {
    if (text.startsWith(kUntrusted))
        return signatureFromFile(text);
    // Trimmed because the strict decoder refuses surrounding white space, such as a final line
    // end.
    const auto decoded = strictBase64(text.trimmed());
    if (decoded && decoded->startsWith(kUntrusted))
        return signatureFromFile(*decoded);
    return std::nullopt;
}

QString verifyFile(const PublicKey& key, const Signature& signature, const QString& path) {
    if (!sodiumReady())
        return QStringLiteral("verification library unavailable");
    // Tells a wrong key apart from a damaged package. A matching id proves nothing by itself; the
    // signatures decide.
    if (signature.keyId != key.keyId)
        return QStringLiteral("package signed with another key");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("package unreadable: ") + file.errorString();
    if (QString error = verifyContent(key, signature, file); !error.isEmpty())
        return error;
    // The signed message is the 64 raw signature bytes followed by the comment without its prefix,
    // so a comment taken from another signature does not verify here.
    QByteArray globalMessage(reinterpret_cast<const char*>(signature.signature.data()),
                             qsizetype(signature.signature.size()));
    globalMessage += signature.trustedComment;
    if (!verifyDetached(signature.globalSignature,
                        reinterpret_cast<const unsigned char*>(globalMessage.constData()),
                        std::size_t(globalMessage.size()), key))
        return QStringLiteral("trusted comment not signed");
    return {};
}

} // namespace ravelune::host::minisign
