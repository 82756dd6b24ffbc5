#pragma once

#include "update/UpdateClient.h"

#include <QObject>
#include <QPointer>
#include <QTemporaryFile>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace ravelune::host {

// The update client's work, on its own thread: one operation at a time, each ending with
// exactly one final signal (`checked`, `installed` or `failed`).
class UpdateWorker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateWorker)

public:
    explicit UpdateWorker(UpdateClientSettings settings);
    ~UpdateWorker() override;

    void check();
    void downloadAndInstall();

Q_SIGNALS:
    void checked(const QString& version);
    void started(qint64 contentLength);
    void progressed(qint64 chunkLength);
    void downloaded();
    // The verified installer, left for the end of the run: from here it is the receiver's.
    void installerReady(const QString& package);
    void installed();
    void failed(const QString& error);

private:
    // Unread network data kept per transfer: the package goes to its file as it arrives.
    static constexpr qint64 kReadBuffer = 256 * 1024;

    static bool isHttps(const QUrl& url);
    // `asSent`: no content encoding, so that what arrives is the file itself. A compressed
    // answer is refused once it unpacks to more than `decompressedCap` bytes (when given) at a
    // ratio no text has.
    QNetworkReply* get(const QUrl& url, bool asSent = false, qint64 decompressedCap = 0);
    // Ends the running transfer as a failure; the first reason given is the one reported.
    void abortWith(const QString& error);
    QString replyError() const;
    QString redirectError() const;
    // Ends the operation: its package and offer are dropped.
    void fail(const QString& error);
    // The check (UpdateWorkerCheck.cpp).
    void onManifestRead();
    void onManifestFinished();
    // The download (UpdateWorkerDownload.cpp).
    bool packageResponding();
    void onPackageData();
    void onPackageFinished();
    // Verification and installation (UpdateWorkerInstall.cpp).
    QString verify() const;
    QString install();

    UpdateClientSettings m_settings;
    QNetworkAccessManager* m_network = nullptr;
    QTimer* m_checkDeadline = nullptr;
    QPointer<QNetworkReply> m_reply;
    QUrl m_requested; // the running transfer's address, before any redirect
    int m_hops = 0;   // its redirects followed
    QString m_abortReason;
    QByteArray m_manifestText;
    std::optional<UpdateManifest> m_offer;
    std::unique_ptr<QTemporaryFile> m_package;
    qint64 m_announced = -1;
    qint64 m_received = 0;
    bool m_startedSent = false;
};

} // namespace ravelune::host
