// Arbitrary bytes into everything that reads what the update server sends or what is built in:
// the manifest, minisign signatures and keys, semantic versions. Besides the sanitizers, the
// properties below must hold for every input.
#include "FuzzProperty.h"
#include "update/Minisign.h"
#include "update/SemVer.h"
#include "update/UpdateManifest.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace ravelune::host;

int sign(int value) {
    return (value > 0) - (value < 0);
}

void checkVersion(const QString& text) {
    static const SemVer running = *parseSemVer(u"1.0.3");
    const auto version = parseSemVer(text);
    if (!version)
        return;
    FUZZ_REQUIRE(compareSemVer(*version, *version) == 0);
    FUZZ_REQUIRE(sign(compareSemVer(*version, running)) == -sign(compareSemVer(running, *version)));
    // Build metadata takes no part in the ordering.
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        FUZZ_REQUIRE(compareSemVer(*version, *parseSemVer(text.left(plus))) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkVersion(QString::fromUtf8(bytes));
    (void)minisign::parsePublicKey(bytes);
    if (const auto signature = minisign::parseSignature(bytes))
        FUZZ_REQUIRE(!signature->trustedComment.contains('\n'));
    const ManifestReading reading = readManifest(bytes, QLatin1String(kPlatformLinux64));
    FUZZ_REQUIRE(reading.manifest.has_value() == reading.error.isEmpty());
    if (reading.manifest) {
        FUZZ_REQUIRE(parseSemVer(reading.manifest->version).has_value());
        FUZZ_REQUIRE(reading.manifest->url.isValid() && !reading.manifest->url.isRelative());
    }
    return 0;
}
