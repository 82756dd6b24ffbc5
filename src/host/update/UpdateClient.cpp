/*
 * Runs the update work on a thread of its own and presents it to the interface as plain calls and
 * signals. Requests are queued to the worker, and its signals come back through this object.
 */
#include "host/update/UpdateClient.h"

#include "host/update/UpdateWorker.h"

namespace ravelune::host {

// The worker is created without a parent, because Qt does not move an object that has one to
// another thread; its deletion is tied to the thread's end instead.
UpdateClient::UpdateClient(UpdateClientSettings settings, std::function<bool()> restart,
                           QObject* parent)
    : app::UpdateHost(parent), m_worker(new UpdateWorker(std::move(settings))),
      m_restart(std::move(restart)) {
    m_thread.setObjectName(QStringLiteral("ravelune-maj"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Queued across the threads: delivered on the interface thread in the order sent.
    connect(m_worker, &UpdateWorker::checked, this, &UpdateClient::checked);
    connect(m_worker, &UpdateWorker::started, this, &UpdateClient::started);
    connect(m_worker, &UpdateWorker::progressed, this, &UpdateClient::progressed);
    connect(m_worker, &UpdateWorker::downloaded, this, &UpdateClient::downloaded);
    connect(m_worker, &UpdateWorker::installed, this, &UpdateClient::installed);
    connect(m_worker, &UpdateWorker::failed, this, &UpdateClient::failed);
    m_thread.start();
}

UpdateClient::~UpdateClient() {
    // Destroying a QThread that still runs ends the program, so the destructor blocks until the
    // worker's current task returns.
    m_thread.quit();
    m_thread.wait();
}

void UpdateClient::check() {
    QMetaObject::invokeMethod(m_worker, &UpdateWorker::check, Qt::QueuedConnection);
}

void UpdateClient::downloadAndInstall() {
    QMetaObject::invokeMethod(m_worker, &UpdateWorker::downloadAndInstall, Qt::QueuedConnection);
}

bool UpdateClient::restart() {
    // An empty callback gives false instead of throwing.
    return m_restart && m_restart();
}

} // namespace ravelune::host
