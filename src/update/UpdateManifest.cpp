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
    if (json.size() > kManifestCap)
        return failure(QStringLiteral("manifeste trop volumineux"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failure(QStringLiteral("manifeste JSON invalide"));
    const QJsonObject root = document.object();
    UpdateManifest manifest;
    manifest.version = root.value(QLatin1String("version")).toString();
    const auto semVer = parseSemVer(manifest.version);
    if (!semVer)
        return failure(QStringLiteral("version du manifeste illisible"));
    manifest.semVer = *semVer;
    const QJsonValue entry = root.value(QLatin1String("platforms")).toObject().value(platform);
    if (!entry.isObject())
        return failure(QStringLiteral("aucune entrée pour la plateforme ") + platform);
    const QString url = entry.toObject().value(QLatin1String("url")).toString();
    const QString signature = entry.toObject().value(QLatin1String("signature")).toString();
    if (url.isEmpty())
        return failure(QStringLiteral("adresse du paquet absente"));
    if (signature.isEmpty())
        return failure(QStringLiteral("signature du paquet absente"));
    manifest.url = QUrl(url, QUrl::StrictMode);
    if (!manifest.url.isValid() || manifest.url.isRelative())
        return failure(QStringLiteral("adresse du paquet invalide"));
    const auto parsed = minisign::parseSignature(signature.toUtf8());
    if (!parsed)
        return failure(QStringLiteral("signature du paquet illisible"));
    manifest.signature = *parsed;
    return {manifest, {}};
}

} // namespace ravelune::host
