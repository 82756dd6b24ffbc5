#pragma once

#include "agency/AgencySettings.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace ravelune::agency {

class PgConnection;

// A workstation that has a case open.
struct PresenceHolder {
    QString user;
    QString workstation;
    friend bool operator==(const PresenceHolder&, const PresenceHolder&) = default;
};

// Which cases the other workstations have open, so that a case's header can say "ouvert aussi
// par …". Nothing is stored: each workstation announces on the server, on a connection of its
// own, the whole list of references it has open, when it changes, when another workstation
// appears (so that it learns what is open already) and at every heartbeat; a workstation not
// heard for three heartbeats (a crash, a lost network) counts as gone. Failures only make the
// board empty for a while: a lost connection is made again every reconnection delay.
class PresenceBoard final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PresenceBoard)

public:
    static constexpr int kHeartbeatMs = 20'000;

    explicit PresenceBoard(AgencySettings settings, QObject* parent = nullptr);
    // Tells the others that nothing is open here any more (when the server can be reached).
    ~PresenceBoard() override;

    // Connects, listens and announces; waits at most the connection timeout. False when the
    // server could not be reached (a new attempt is then scheduled).
    bool start();
    bool isListening() const;
    // The references open on this workstation; announced when they changed.
    void setOpenReferences(QStringList references);
    // The other workstations that have the reference open, in the order they were heard.
    std::vector<PresenceHolder> holdersOf(const QString& reference) const;

Q_SIGNALS:
    // What another workstation has open changed.
    void changed();
    // The same, as what it now is: by reference, "user (workstation)" of each other holder, in
    // the order they were heard. For a listener on another thread, which may not read the board.
    void openElsewhere(const QMap<QString, QStringList>& holdersByReference);

private:
    struct Seen {
        PresenceHolder holder;
        QStringList references;
        qint64 heardAtMs = 0;
        qint64 order = 0;
    };

    void announce();
    void tell();
    void readNotifications();
    void heartbeat();
    void lose();

    std::unique_ptr<PgConnection> m_connection;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry;
    QTimer* m_heartbeat;
    QStringList m_open;
    std::map<QString, Seen> m_others; // by workstation
    qint64 m_heard = 0;
};

} // namespace ravelune::agency
