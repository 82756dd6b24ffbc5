/*
 * Takes one update attempt from check to restart and mirrors each step in the shared
 * `UpdateState`. The host's signals drive it: `checked` starts the download, `started` and
 * `progressed` feed the percentage, `installed` leads to the restart. `m_running` marks the
 * attempt as open, and signals that arrive outside it are ignored. An attempt that finds nothing
 * or fails closes with `ended`.
 */
#include "update/UpdateService.h"

#include "update/Logging.h"
#include "update/UpdateHost.h"
#include "update/UpdateState.h"

#include <cmath>

namespace ravelune::app {

// Rounds to the nearest whole: 2 of 3 bytes is 66.67, plus 0.5 and floored gives 67. An unknown
// total gives 0, and more bytes than announced stay at 100.
int calcProgression(qint64 octets, qint64 total) {
    if (total <= 0)
        return 0;
    const double percent = double(octets) / double(total) * 100.0;
    return int(std::floor(std::min(100.0, percent) + 0.5));
}

UpdateService::UpdateService(UpdateState& state, UpdateHost* host,
                             std::function<bool()> beforeRestart, QObject* parent)
    : QObject(parent), m_state(state), m_host(host), m_beforeRestart(std::move(beforeRestart)) {
    // Without a host nothing is connected, and `verifierEtInstaller` returns at once.
    if (!m_host)
        return;
    connect(m_host, &UpdateHost::checked, this, &UpdateService::onChecked);
    connect(m_host, &UpdateHost::started, this, &UpdateService::onStarted);
    connect(m_host, &UpdateHost::progressed, this, &UpdateService::onProgressed);
    connect(m_host, &UpdateHost::downloaded, this, [this] {
        if (m_running)
            m_state.setEtat(QLatin1String(UpdateState::kInstallation));
    });
    connect(m_host, &UpdateHost::installed, this, &UpdateService::onInstalled);
    connect(m_host, &UpdateHost::failed, this, &UpdateService::fail);
}

QString UpdateService::etat() const {
    return m_state.etat();
}

QString UpdateService::versionDisponible() const {
    return m_state.versionDisponible();
}

int UpdateService::progression() const {
    return m_state.progression();
}

void UpdateService::verifierEtInstaller() {
    // Starts from the idle state only. Nothing in this class sets that state again, so a finished
    // attempt is not repeated by a second call.
    if (!m_host || m_state.etat() != QLatin1String(UpdateState::kInactif))
        return;
    // Set before the host is called, as an answer arriving during the call would otherwise be
    // ignored.
    m_running = true;
    m_state.setEtat(QLatin1String(UpdateState::kControle));
    m_host->check();
}

void UpdateService::onChecked(const QString& version) {
    if (!m_running)
        return;
    if (version.isEmpty()) {
        // Closed and given its final state before `ended` goes out, so listeners see the result.
        m_running = false;
        m_state.setEtat(QLatin1String(UpdateState::kAucune));
        Q_EMIT ended();
        return;
    }
    m_state.setVersionDisponible(version);
    m_state.setEtat(QLatin1String(UpdateState::kTelechargement));
    m_host->downloadAndInstall();
}

void UpdateService::onStarted(qint64 contentLength) {
    if (!m_running)
        return;
    // A negative length means the size is not announced; as 0 it keeps the percentage at 0.
    m_total = std::max<qint64>(contentLength, 0);
    m_octets = 0;
    refreshProgression();
}

void UpdateService::onProgressed(qint64 chunkLength) {
    if (!m_running)
        return;
    m_octets += chunkLength;
    refreshProgression();
}

void UpdateService::onInstalled() {
    if (!m_running)
        return;
    // What the user typed is written before the run ends; should some of it still be refused by
    // the store, the new version waits for the next start instead.
    if (m_beforeRestart && !m_beforeRestart()) {
        fail(QStringLiteral("restart refused: changes could not be saved"));
        return;
    }
    // When the restart is accepted, the attempt stays open and `ended` is not sent, as the run is
    // about to end.
    if (!m_host->restart())
        fail(QStringLiteral("restart refused"));
}

void UpdateService::fail(const QString& error) {
    // Keeps the first failure only: a later one neither changes the state nor sends `ended` twice.
    if (!m_running)
        return;
    m_running = false;
    qCWarning(update::lcUpdate).noquote() << "contrôle de mise à jour abandonné :" << error;
    m_state.setEtat(QLatin1String(UpdateState::kEchec));
    Q_EMIT ended();
}

void UpdateService::refreshProgression() {
    m_state.setProgression(calcProgression(m_octets, m_total));
}

} // namespace ravelune::app
