#include "update/UpdateWorker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace ravelune::host {

namespace {

constexpr int kMaxRedirects = 5;
// A transfer that stalls this long without a byte fails the attempt.
constexpr int kStallTimeoutMs = 60 * 1000;

} // namespace

bool UpdateWorker::isHttps(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

UpdateWorker::UpdateWorker(UpdateClientSettings settings) : m_settings(std::move(settings)) {}

UpdateWorker::~UpdateWorker() = default;

QNetworkReply* UpdateWorker::get(const QUrl& url, bool asSent, qint64 decompressedCap) {
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // Counted here: the network layer may end a looping chain before its own limit, without an
    // error and without an answer (status "100").
    request.setMaximumRedirectsAllowed(4 * kMaxRedirects);
    request.setTransferTimeout(kStallTimeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_settings.extraCaCertificates.isEmpty())
        tls.addCaCertificates(m_settings.extraCaCertificates);
    request.setSslConfiguration(tls);
    // The bytes as published: their count is the announced size, and they are what was signed.
    if (asSent)
        request.setRawHeader("Accept-Encoding", "identity");
    // A compressed answer is unpacked by the network layer: past the cap, a small body that
    // unpacks to far more (a compression bomb) is refused there, before it is all unpacked.
    if (decompressedCap > 0)
        request.setDecompressedSafetyCheckThreshold(decompressedCap);
    m_abortReason.clear();
    QNetworkReply* reply = m_network->get(request);
    m_requested = url;
    m_hops = 0;
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (++m_hops > kMaxRedirects) {
            abortWith(redirectError());
            return;
        }
        // Every hop stays on HTTPS, its certificate verified like the first one.
        if (isHttps(target))
            Q_EMIT reply->redirectAllowed();
        else
            abortWith(QStringLiteral("redirect to an address that is not HTTPS: ") +
                      target.toDisplayString());
    });
    m_reply = reply;
    return reply;
}

void UpdateWorker::abortWith(const QString& error) {
    if (m_abortReason.isEmpty())
        m_abortReason = error;
    if (m_reply)
        m_reply->abort();
}

QString UpdateWorker::redirectError() const {
    return QStringLiteral("redirect loop or too many redirects from ") +
           m_requested.toDisplayString();
}

QString UpdateWorker::replyError() const {
    if (!m_abortReason.isEmpty())
        return m_abortReason;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool finalAnswer = status.isValid() && status.toInt() >= 200 &&
                             (status.toInt() < 300 || status.toInt() >= 400);
    // Redirects followed and no answer at their end: the chain loops or never ends.
    if (m_reply->error() == QNetworkReply::TooManyRedirectsError ||
        (m_hops > 0 && !finalAnswer && m_reply->error() == QNetworkReply::NoError))
        return redirectError();
    if (status.isValid() && status.toInt() < 200 && m_reply->error() == QNetworkReply::NoError)
        return QStringLiteral("no answer from ") + m_reply->url().toDisplayString();
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return QStringLiteral("HTTP status ") + QString::number(status.toInt()) +
               QStringLiteral(" from ") + m_reply->url().toDisplayString();
    if (m_reply->error() != QNetworkReply::NoError)
        return m_reply->errorString();
    return {};
}

void UpdateWorker::fail(const QString& error) {
    m_package.reset();
    m_offer.reset();
    Q_EMIT failed(error);
}

} // namespace ravelune::host
