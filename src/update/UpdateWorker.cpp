#include "update/UpdateWorker.h"

#include "update/Minisign.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <filesystem>
#include <system_error>

namespace ravelune::host {

namespace {

// Unread network data kept per transfer: the package goes to its file as it arrives.
constexpr qint64 kReadBuffer = 256 * 1024;
constexpr int kMaxRedirects = 5;
// A transfer that stalls this long without a byte fails the attempt.
constexpr int kStallTimeoutMs = 60 * 1000;

bool isHttps(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool isInstaller(const UpdateClientSettings& settings) {
    return settings.platform == QLatin1String(kPlatformWindows64);
}

// The folder where the package is downloaded: beside the executable it replaces, so that putting
// it in place is a rename; an installer runs from the temporary folder instead.
QString downloadFolder(const UpdateClientSettings& settings) {
    return isInstaller(settings) ? QDir::tempPath()
                                 : QFileInfo(settings.executablePath).absolutePath();
}

QString packageTemplate(const UpdateClientSettings& settings) {
    return isInstaller(settings) ? QStringLiteral("/ravelune-maj-XXXXXX.msi")
                                 : QStringLiteral("/.ravelune-maj-XXXXXX");
}

// Why this copy cannot put a new executable in its own place, or an empty text. A copy under
// /usr belongs to the system's package manager, which updates it, whatever the rights of the
// running user; elsewhere the folder must take a new file, as the download will need.
QString cannotReplaceItself(const UpdateClientSettings& settings) {
    if (isInstaller(settings))
        return {};
    const QString folder = downloadFolder(settings);
    if (folder == QLatin1String("/usr") || folder.startsWith(QLatin1String("/usr/")))
        return QStringLiteral("installation managed by the system: ") + folder;
    QTemporaryFile probe(folder + packageTemplate(settings));
    if (!probe.open())
        return QStringLiteral("folder not writable ") + folder + QStringLiteral(": ") +
               probe.errorString();
    return {};
}

// The package is the new executable: runnable, then renamed over the one started (a rename in
// one folder replaces it at once), the previous one kept beside it as a fallback.
QString replaceExecutable(const QString& package, const QString& executable) {
    namespace fs = std::filesystem;
    const fs::path target = QFile::encodeName(executable).toStdString();
    const fs::path source = QFile::encodeName(package).toStdString();
    fs::path fallback = target;
    fallback += ".precedente";
    std::error_code error;
    // The rights of the executable it replaces, runnable by its owner at least.
    fs::perms rights = fs::status(target, error).permissions();
    if (error || rights == fs::perms::unknown)
        rights = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                 fs::perms::others_read | fs::perms::others_exec;
    error.clear();
    fs::permissions(source, rights | fs::perms::owner_read | fs::perms::owner_exec, error);
    if (error)
        return QStringLiteral("package permissions not set: ") +
               QString::fromStdString(error.message());
    fs::remove(fallback, error);
    error.clear();
    fs::create_hard_link(target, fallback, error);
    if (error) {
        error.clear();
        fs::copy_file(target, fallback, fs::copy_options::overwrite_existing, error);
    }
    if (error)
        return QStringLiteral("fallback copy not made: ") + QString::fromStdString(error.message());
    fs::rename(source, target, error);
    if (error)
        return QStringLiteral("executable not replaced: ") +
               QString::fromStdString(error.message());
    return {};
}

} // namespace

QByteArray expectedTrustedComment(const QString& version, const QString& platform) {
    return QByteArrayLiteral("ravelune ") + version.toUtf8() + ' ' + platform.toUtf8();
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

// --- Check -------------------------------------------------------------------------------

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

// --- Download ----------------------------------------------------------------------------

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

// --- Verification and installation -------------------------------------------------------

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
