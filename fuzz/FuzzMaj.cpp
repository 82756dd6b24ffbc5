// Arbitrary bytes into everything that reads what the update server sends or what is built in:
// the manifest, minisign signatures and keys, semantic versions. Besides the sanitizers, the
// properties below must hold for every input.
#include "host/update/Minisign.h"
#include "host/update/SemVer.h"
#include "host/update/UpdateManifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace ravelune::host;

void require(bool condition) {
    if (!condition)
        std::abort();
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

void checkVersion(const QString& text) {
    static const SemVer running = *parseSemVer(u"1.0.3");
    const auto version = parseSemVer(text);
    if (!version)
        return;
    require(compareSemVer(*version, *version) == 0);
    require(sign(compareSemVer(*version, running)) == -sign(compareSemVer(running, *version)));
    // Build metadata takes no part in the ordering.
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        require(compareSemVer(*version, *parseSemVer(text.left(plus))) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkVersion(QString::fromUtf8(bytes));
    (void)minisign::parsePublicKey(bytes);
    if (const auto signature = minisign::parseSignature(bytes))
        require(!signature->trustedComment.contains('\n'));
    const ManifestReading reading = readManifest(bytes, QLatin1String(kPlatformLinux64));
    require(reading.manifest.has_value() == reading.error.isEmpty());
    if (reading.manifest) {
        require(parseSemVer(reading.manifest->version).has_value());
        require(reading.manifest->url.isValid() && !reading.manifest->url.isRelative());
    }
    return 0;
}
