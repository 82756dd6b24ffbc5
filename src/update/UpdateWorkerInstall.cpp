// Verification and installation of a downloaded package.
#include "update/Minisign.h"
#include "update/PackagePlacement.h"
#include "update/UpdateWorker.h"

namespace ravelune::host {

QByteArray expectedTrustedComment(const QString& version, const QString& platform) {
    return QByteArrayLiteral("ravelune ") + version.toUtf8() + ' ' + platform.toUtf8();
}

QString UpdateWorker::verify() const {
    const auto key = minisign::parsePublicKey(m_settings.publicKey);
    if (!key)
        return QStringLiteral("built-in public key unreadable");
    if (QString error = minisign::verifyFile(*key, m_offer->signature, m_package->fileName());
        !error.isEmpty())
        return error;
    const QByteArray expected = expectedTrustedComment(m_offer->version, m_settings.platform);
    if (m_offer->signature.trustedComment != expected)
        return QStringLiteral("package signed for \"") +
               QString::fromUtf8(m_offer->signature.trustedComment) +
               QStringLiteral("\" instead of \"") + QString::fromUtf8(expected) +
               QStringLiteral("\"");
    return {};
}

QString UpdateWorker::install() {
    const QString package = m_package->fileName();
    m_package->close();
    // An installer runs only once what is pending is written, as the run ends.
    const QString error =
        isInstaller(m_settings) ? QString() : replaceExecutable(package, m_settings.executablePath);
    if (error.isEmpty()) {
        // In place, or left for the installer: no longer ours to remove.
        m_package->setAutoRemove(false);
        m_package.reset();
        if (isInstaller(m_settings))
            Q_EMIT installerReady(package);
    }
    return error;
}

} // namespace ravelune::host
