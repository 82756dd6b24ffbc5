/*
 * Turns the manifest's JSON into an `UpdateManifest` for one platform, or into the reason why it
 * cannot. `readManifest` checks size, syntax, version, platform entry, address and signature in
 * turn and stops at the first that fails, so a returned manifest has all its fields filled.
 */
#include "update/UpdateManifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace ravelune::host {

namespace {

ManifestReading failure(const QString& error) {
    return {std::nullopt, error};
}

} // namespace

QString runningPlatform() {
#ifdef Q_OS_WIN
    return QLatin1String(kPlatformWindows64);
#else
    return QLatin1String(kPlatformLinux64);
#endif
}

ManifestReading readManifest(QByteArrayView json, const QString& platform) {
    // Checked before parsing, so that an oversized text costs no parsing.
    if (json.size() > kManifestCap)
        return failure(QStringLiteral("manifest too large"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failure(QStringLiteral("manifest not valid JSON"));
    const QJsonObject root = document.object();
    UpdateManifest manifest;
    manifest.version = root.value(QLatin1String("version")).toString();
    // A missing version, or one that is not a string, reads as an empty text and is refused here.
    const auto semVer = parseSemVer(manifest.version);
    if (!semVer)
        return failure(QStringLiteral("manifest version unreadable"));
    manifest.semVer = *semVer;
    // Missing members read as empty objects, so a manifest without `platforms` ends in the same
    // error as one without this platform.
    const QJsonValue entry = root.value(QLatin1String("platforms")).toObject().value(platform);
    if (!entry.isObject())
        return failure(QStringLiteral("no entry for platform ") + platform);
    const QString url = entry.toObject().value(QLatin1String("url")).toString();
    const QString signature = entry.toObject().value(QLatin1String("signature")).toString();
    if (url.isEmpty())
        return failure(QStringLiteral("package address missing"));
    if (signature.isEmpty())
        return failure(QStringLiteral("package signature missing"));
    manifest.url = QUrl(url, QUrl::StrictMode);
    // An address without a scheme counts as relative and is refused.
    if (!manifest.url.isValid() || manifest.url.isRelative())
        return failure(QStringLiteral("package address invalid"));
    // Checks only the form of the signature; whether it matches can be told once the package is
    // there.
    const auto parsed = minisign::parseSignature(signature.toUtf8());
    if (!parsed)
        return failure(QStringLiteral("package signature unreadable"));
    manifest.signature = *parsed;
    return {manifest, {}};
}

} // namespace ravelune::host
