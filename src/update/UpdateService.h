#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace ravelune::app {

class UpdateHost;
class UpdateState;

// Download progress in percent from the bytes received and the announced size (0: none):
// rounded half up, never above 100.
int calcProgression(qint64 octets, qint64 total);

// The interface side of the update: runs one attempt per run through the host and keeps the
// shared update state (what the header shows) in step with the host's messages.
class UpdateService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateService)

public:
    // `host` is null when the program runs without the desktop host: nothing is attempted.
    // `beforeRestart` writes whatever is pending and says whether nothing would be lost.
    UpdateService(UpdateState& state, UpdateHost* host, std::function<bool()> beforeRestart,
                  QObject* parent = nullptr);

    QString etat() const;
    QString versionDisponible() const;
    int progression() const;

    // Checks, downloads, installs and restarts, without waiting: `ended` tells when the attempt
    // stopped short of the restart. Once per run.
    void verifierEtInstaller();

Q_SIGNALS:
    void ended();

private:
    void onChecked(const QString& version);
    void onStarted(qint64 contentLength);
    void onProgressed(qint64 chunkLength);
    void onInstalled();
    void fail(const QString& error);
    void refreshProgression();

    UpdateState& m_state;
    UpdateHost* m_host;
    std::function<bool()> m_beforeRestart;
    qint64 m_octets = 0;
    qint64 m_total = 0;
    bool m_running = false;
};

} // namespace ravelune::app
