#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace ravelune::host::minisign {

using KeyId = std::array<unsigned char, 8>;

// A minisign public key (Ed25519).
struct PublicKey {
    KeyId keyId{};
    std::array<unsigned char, 32> key{};
};

// The content of a minisign signature file. Nothing in it is trusted before `verifyFile`.
struct Signature {
    // "ED": the signature covers the BLAKE2b-512 hash of the file; "Ed" (legacy): the file.
    bool prehashed = true;
    KeyId keyId{};
    std::array<unsigned char, 64> signature{};
    QByteArray trustedComment;
    // Covers `signature` followed by `trustedComment`.
    std::array<unsigned char, 64> globalSignature{};
};

// The key in `text`: the two-line public-key file, that file encoded in base64 (as it is built
// in), or the key line alone. Nothing when it cannot be read as an Ed25519 key.
std::optional<PublicKey> parsePublicKey(QByteArrayView text);

// The signature file in `text`, given as is or encoded in base64. Nothing when it does not have
// the four lines of a signature file or a part has the wrong length.
std::optional<Signature> parseSignature(QByteArrayView text);

// Verifies the file at `path` against the signature and the key, the trusted comment included.
// Yields an empty text when everything verifies, else what failed.
QString verifyFile(const PublicKey& key, const Signature& signature, const QString& path);

} // namespace ravelune::host::minisign
