#pragma once

#include "update/Minisign.h"
#include "update/SemVer.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace ravelune::host {

// Keys of the manifest's `platforms` object for the platforms the program is built for.
inline constexpr char kPlatformWindows64[] = "windows-x86_64";
inline constexpr char kPlatformLinux64[] = "linux-x86_64";
// The key of the platform this program runs on.
QString runningPlatform();

// Largest manifest read; a larger one fails the check.
inline constexpr qint64 kManifestCap = qint64(1) << 20;

// What "latest.json" offers the running platform.
struct UpdateManifest {
    QString version;
    SemVer semVer;
    QUrl url;
    minisign::Signature signature;
};

struct ManifestReading {
    std::optional<UpdateManifest> manifest;
    QString error; // why there is no manifest
};

// Reads the manifest text for `platform`: a JSON object with a semantic `version` and, under
// `platforms`, the platform's `url` and `signature` (a minisign signature file, as is or in
// base64). Optional members (notes, publication date) are not read.
ManifestReading readManifest(QByteArrayView json, const QString& platform);

} // namespace ravelune::host
