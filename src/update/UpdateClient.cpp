/*
 * Runs an `UpdateWorker` on its own thread and stands for it on the interface thread. Requests go
 * to the worker as queued calls and its signals are passed on as this object's own. The one result
 * kept here is the path of a waiting installer, which decides how `restart` ends the run and what
 * the destructor removes.
 */
#include "update/UpdateClient.h"

#include "update/UpdateWorker.h"

#include <QDir>
#include <QFile>

namespace ravelune::host {

QStringList installerArguments(const QString& package) {
    // The installer's public property that makes it start the installed program at its end.
    return {QStringLiteral("/i"), QDir::toNativeSeparators(package), QStringLiteral("/passive"),
            QStringLiteral("/norestart"), QStringLiteral("RAVELUNE_RELANCE=1")};
}

// The worker is created without a parent, since Qt does not move an object that has one to another
// thread.
UpdateClient::UpdateClient(UpdateClientSettings settings, std::function<bool()> restart,
                           HandOver handOver, QObject* parent)
    : app::UpdateHost(parent), m_worker(new UpdateWorker(std::move(settings))),
      m_restart(std::move(restart)), m_handOver(std::move(handOver)) {
    m_thread.setObjectName(QStringLiteral("ravelune-maj"));
    m_worker->moveToThread(&m_thread);
    // The worker lives on that thread, so its deletion is tied to the thread's end rather than
    // done from here.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Queued across the threads: delivered on the interface thread in the order sent.
    connect(m_worker, &UpdateWorker::checked, this, &UpdateClient::checked);
    connect(m_worker, &UpdateWorker::started, this, &UpdateClient::started);
    connect(m_worker, &UpdateWorker::progressed, this, &UpdateClient::progressed);
    connect(m_worker, &UpdateWorker::downloaded, this, &UpdateClient::downloaded);
    // Arrives before `installed`, sent just before it.
    connect(m_worker, &UpdateWorker::installerReady, this,
            [this](const QString& package) { m_installer = package; });
    connect(m_worker, &UpdateWorker::installed, this, &UpdateClient::installed);
    connect(m_worker, &UpdateWorker::failed, this, &UpdateClient::failed);
    m_thread.start();
}

UpdateClient::~UpdateClient() {
    // A QThread must not be destroyed while it runs. `quit` takes effect once the worker is back
    // in its event loop, so `wait` lasts as long as the step in progress.
    m_thread.quit();
    m_thread.wait();
    if (!m_installer.isEmpty())
        QFile::remove(m_installer);
}

void UpdateClient::check() {
    // Posts the call and returns at once; the outcome comes later as a signal.
    QMetaObject::invokeMethod(m_worker, &UpdateWorker::check, Qt::QueuedConnection);
}

void UpdateClient::downloadAndInstall() {
    QMetaObject::invokeMethod(m_worker, &UpdateWorker::downloadAndInstall, Qt::QueuedConnection);
}

bool UpdateClient::restart() {
    if (m_installer.isEmpty())
        return m_restart && m_restart();
    // A missing function counts as a refusal. The path is then kept, so `restart` can be tried
    // again or the destructor deletes the package.
    if (!m_handOver ||
        !m_handOver(QLatin1String(kInstallerProgram), installerArguments(m_installer)))
        return false;
    // The installer's now.
    m_installer.clear();
    return true;
}

} // namespace ravelune::host
