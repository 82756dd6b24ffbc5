#pragma once

#include "update/UpdateHost.h"
#include "update/UpdateManifest.h"

#include <QList>
#include <QSslCertificate>
#include <QThread>
#include <QUrl>
#include <functional>

namespace ravelune::host {

class UpdateWorker;

// Largest package downloaded; a larger one fails the attempt.
inline constexpr qint64 kPackageCap = qint64(512) << 20;
// Longest check; a manifest of a few kilobytes takes a second even on a poor connection.
inline constexpr int kCheckDeadlineMs = 2 * 60 * 1000;

struct UpdateClientSettings {
    QUrl manifestUrl;     // HTTPS only
    QByteArray publicKey; // minisign public key text (see minisign::parsePublicKey)
    QString runningVersion;
    QString platform = runningPlatform();
    // The executable as it was started: what the new version replaces.
    QString executablePath;
    qint64 manifestCap = kManifestCap;
    // The whole check, from the request to the manifest read: a server that answers a byte at a
    // time never stalls long enough for a transfer's time-out.
    int checkDeadlineMs = kCheckDeadlineMs;
    qint64 packageCap = kPackageCap;
    // Authorities trusted besides the system's; certificates are verified either way.
    QList<QSslCertificate> extraCaCertificates;
};

// The host's update client: fetches the manifest over HTTPS, downloads the package next to the
// executable, verifies its minisign signature and its trusted comment ("ravelune {version}
// {platform}", so that an older signed package cannot be offered under a newer number or another
// platform's package replayed), then puts it in place: the new executable renamed over the
// running one, or an installer run as the very last act of this run, which starts the new
// version when it is done (started earlier, it would find the executable in use, or this run
// could start the old version again before it is replaced). A copy that cannot put a new
// executable in its own place (installed under /usr, or in a folder it cannot write to) fails its
// check before any request. Network and file work run on a worker thread of its own.
class UpdateClient final : public app::UpdateHost {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateClient)

public:
    // Starts a program in the place of this run and ends it (false: refused).
    using HandOver = std::function<bool(const QString& program, const QStringList& arguments)>;

    // `restart` starts the program again and ends the run (false: refused); `handOver` ends it
    // for an installer.
    UpdateClient(UpdateClientSettings settings, std::function<bool()> restart,
                 HandOver handOver = {}, QObject* parent = nullptr);
    ~UpdateClient() override;

    void check() override;
    void downloadAndInstall() override;
    bool restart() override;

private:
    QThread m_thread;
    UpdateWorker* m_worker;
    std::function<bool()> m_restart;
    HandOver m_handOver;
    // The verified installer waiting for the end of the run; removed if the run goes on.
    QString m_installer;
};

// The command that installs `package` without questions, showing its progress, and starts the
// new version at its end.
QStringList installerArguments(const QString& package);
inline constexpr char kInstallerProgram[] = "msiexec.exe";

// The trusted comment a release of `version` for `platform` is signed with.
QByteArray expectedTrustedComment(const QString& version, const QString& platform);

} // namespace ravelune::host
