// The check: the manifest fetched within its deadline and its cap, and the offer it makes.
#include "update/PackagePlacement.h"
#include "update/UpdateWorker.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace ravelune::host {

void UpdateWorker::check() {
    m_offer.reset();
    // An installed copy that cannot replace itself ends here, before anything goes out.
    if (QString error = cannotReplaceItself(m_settings); !error.isEmpty()) {
        fail(error);
        return;
    }
    if (!isHttps(m_settings.manifestUrl)) {
        fail(QStringLiteral("manifest address not HTTPS: ") +
             m_settings.manifestUrl.toDisplayString());
        return;
    }
    m_manifestText.clear();
    QNetworkReply* reply = get(m_settings.manifestUrl, false, m_settings.manifestCap);
    reply->setReadBufferSize(kReadBuffer);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateWorker::onManifestRead);
    connect(reply, &QNetworkReply::finished, this, &UpdateWorker::onManifestFinished);
    // A refused decompression leaves the reply open until the server closes it or the transfer
    // times out: it ends the check at once.
    connect(reply, &QNetworkReply::errorOccurred, this, [this](QNetworkReply::NetworkError error) {
        if (error != QNetworkReply::UnknownContentError || !m_reply ||
            !m_reply->hasRawHeader("Content-Encoding"))
            return;
        const QString reason = QStringLiteral("compressed manifest refused (more than ") +
                               QString::number(m_settings.manifestCap) +
                               QStringLiteral(" bytes once decompressed, or unreadable)");
        // The reply has reported its error already: aborting it would report another. It is
        // left to end as it will, and deleted.
        QMetaObject::invokeMethod(
            this,
            [this, reply = m_reply, reason] {
                if (!reply || reply != m_reply || !reply->isRunning())
                    return;
                disconnect(reply, nullptr, this, nullptr);
                m_abortReason = reason;
                onManifestFinished();
            },
            Qt::QueuedConnection);
    });
    // However slowly the server answers, the check ends.
    if (!m_checkDeadline) {
        m_checkDeadline = new QTimer(this);
        m_checkDeadline->setSingleShot(true);
        connect(m_checkDeadline, &QTimer::timeout, this, [this] {
            abortWith(QStringLiteral("check timed out: ") +
                      m_settings.manifestUrl.toDisplayString());
        });
    }
    m_checkDeadline->start(m_settings.checkDeadlineMs);
}

void UpdateWorker::onManifestRead() {
    const QByteArray chunk = m_reply->readAll();
    // The body of a redirect or an error page is not the manifest.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return;
    m_manifestText += chunk;
    if (m_manifestText.size() > m_settings.manifestCap)
        abortWith(QStringLiteral("manifest too large"));
}

void UpdateWorker::onManifestFinished() {
    m_checkDeadline->stop();
    QNetworkReply* reply = m_reply;
    reply->deleteLater();
    if (m_abortReason.isEmpty())
        onManifestRead();
    if (QString error = replyError(); !error.isEmpty()) {
        fail(error);
        return;
    }
    if (m_manifestText.size() > m_settings.manifestCap) {
        fail(QStringLiteral("manifest too large"));
        return;
    }
    ManifestReading reading = readManifest(m_manifestText, m_settings.platform);
    m_manifestText.clear();
    if (!reading.manifest) {
        fail(reading.error);
        return;
    }
    const auto running = parseSemVer(m_settings.runningVersion);
    if (!running) {
        fail(QStringLiteral("running version unreadable: ") + m_settings.runningVersion);
        return;
    }
    if (compareSemVer(reading.manifest->semVer, *running) <= 0) {
        Q_EMIT checked(QString());
        return;
    }
    m_offer = std::move(reading.manifest);
    Q_EMIT checked(m_offer->version);
}

} // namespace ravelune::host
