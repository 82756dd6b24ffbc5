#pragma once

#include "agency/AgencySettings.h"

#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace ravelune::agency {

class PgConnection;

// A save of a case on the agency's server, as the server announced it once committed.
struct ContratSaved {
    QString reference;
    int version = -1;
    QString user;
    QString workstation;
};

// Listens on a connection of its own for the saves every workstation makes on the server, and
// tells each as soon as it arrives, from the event loop (no thread, no polling): a case open
// here then learns within a moment that another workstation saved it. A connection that breaks
// is made again every reconnection delay, and `listening` says when it is back.
class SaveListener final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaveListener)

public:
    explicit SaveListener(AgencySettings settings, QObject* parent = nullptr);
    ~SaveListener() override;

    // Connects and starts listening; waits at most the connection timeout. False when the
    // server could not be reached (a new attempt is then scheduled).
    bool start();
    bool isListening() const;

Q_SIGNALS:
    void contratSaved(const ravelune::agency::ContratSaved& saved);
    void listening(bool on);

private:
    void readNotifications();
    void lose();

    std::unique_ptr<PgConnection> m_connection;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry = nullptr;
};

} // namespace ravelune::agency

Q_DECLARE_METATYPE(ravelune::agency::ContratSaved)
