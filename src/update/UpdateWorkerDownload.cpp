// The download: the offered package written to its file as it arrives, within its cap.
#include "update/Minisign.h"
#include "update/PackagePlacement.h"
#include "update/UpdateWorker.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace ravelune::host {

void UpdateWorker::downloadAndInstall() {
    if (!m_offer) {
        fail(QStringLiteral("no update to download"));
        return;
    }
    if (!isHttps(m_offer->url)) {
        fail(QStringLiteral("package address not HTTPS: ") + m_offer->url.toDisplayString());
        return;
    }
    if (!minisign::parsePublicKey(m_settings.publicKey)) {
        fail(QStringLiteral("built-in public key unreadable"));
        return;
    }
    // A folder the program cannot write to (an installation managed by the system) fails
    // before anything is downloaded.
    const QString folder = downloadFolder(m_settings);
    m_package = std::make_unique<QTemporaryFile>(folder + packageTemplate(m_settings));
    if (!m_package->open()) {
        const QString reason = m_package->errorString();
        fail(QStringLiteral("folder not writable ") + folder + QStringLiteral(": ") + reason);
        return;
    }
    m_announced = -1;
    m_received = 0;
    m_startedSent = false;
    QNetworkReply* reply = get(m_offer->url, true);
    reply->setReadBufferSize(kReadBuffer);
    connect(reply, &QNetworkReply::metaDataChanged, this, &UpdateWorker::packageResponding);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateWorker::onPackageData);
    connect(reply, &QNetworkReply::finished, this, &UpdateWorker::onPackageFinished);
}

// Whether the reply is the package itself (not a redirect or an error page); announces the
// download once, with the size when the server gives it.
bool UpdateWorker::packageResponding() {
    if (!m_reply || !m_abortReason.isEmpty() || m_reply->error() != QNetworkReply::NoError)
        return false;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return false;
    if (!m_startedSent) {
        m_startedSent = true;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        m_announced = length.isValid() ? length.toLongLong() : -1;
        if (m_announced > m_settings.packageCap) {
            abortWith(QStringLiteral("package too large"));
            return false;
        }
        Q_EMIT started(m_announced);
    }
    return true;
}

void UpdateWorker::onPackageData() {
    if (!packageResponding()) {
        // Bodies of redirects and error pages are not the package.
        if (m_reply)
            m_reply->readAll();
        return;
    }
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    if (m_received + chunk.size() > m_settings.packageCap) {
        abortWith(QStringLiteral("package too large"));
        return;
    }
    if (m_package->write(chunk) != chunk.size()) {
        abortWith(QStringLiteral("package not written: ") + m_package->errorString());
        return;
    }
    m_received += chunk.size();
    Q_EMIT progressed(chunk.size());
}

void UpdateWorker::onPackageFinished() {
    if (m_abortReason.isEmpty())
        onPackageData();
    QNetworkReply* reply = m_reply;
    reply->deleteLater();
    if (QString error = replyError(); !error.isEmpty()) {
        fail(error);
        return;
    }
    if (!m_startedSent || (m_announced >= 0 && m_received != m_announced)) {
        fail(QStringLiteral("download cut short: ") + QString::number(m_received) +
             QStringLiteral(" bytes received"));
        return;
    }
    if (!m_package->flush()) {
        fail(QStringLiteral("package not written: ") + m_package->errorString());
        return;
    }
    Q_EMIT downloaded();
    // Nothing is put in place or run before both signatures and the trusted comment verify.
    if (QString error = verify(); !error.isEmpty()) {
        fail(error);
        return;
    }
    if (QString error = install(); !error.isEmpty()) {
        fail(error);
        return;
    }
    m_offer.reset();
    Q_EMIT installed();
}

} // namespace ravelune::host
