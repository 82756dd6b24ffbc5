/*
 * Exchanges notices of open references with the other workstations through PostgreSQL LISTEN and
 * pg_notify, and keeps the latest notice of each one in m_others. announce() sends the local list
 * as JSON; readNotifications() takes in those of the others, and tell() passes changes on as
 * signals. m_notifier doubles as the connected state: start() sets it once LISTEN has succeeded,
 * lose() clears it, and sending and reading do nothing without it. A failure while sending or
 * reading goes through lose(), which arms the timer that calls start() again. The timers and the
 * socket notifier need a running event loop on the board's thread.
 */
#include "agency/PresenceBoard.h"

#include "agency/AgencyError.h"
#include "agency/PgConnection.h"
#include "agency/PgSchema.h"
#include "rules/Json.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>

namespace ravelune::agency {

namespace {

constexpr int kHeardForHeartbeats = 3;

std::string presenceChannel(const std::string& schema) {
    return schema + "_presence";
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

PresenceBoard::PresenceBoard(AgencySettings settings, QObject* parent)
    : QObject(parent), m_connection(std::make_unique<PgConnection>(std::move(settings))),
      m_retry(new QTimer(this)), m_heartbeat(new QTimer(this)) {
    m_retry->setSingleShot(true);
    // The floor of 100 ms keeps a zero or negative setting from retrying in a tight loop: 0
    // becomes 100, 5000 stays as it is.
    m_retry->setInterval(std::max(m_connection->settings().reconnectEveryMs, 100));
    connect(m_retry, &QTimer::timeout, this, &PresenceBoard::start);
    m_heartbeat->setInterval(kHeartbeatMs);
    connect(m_heartbeat, &QTimer::timeout, this, &PresenceBoard::heartbeat);
}

PresenceBoard::~PresenceBoard() {
    if (!m_notifier)
        return;
    // announce() sends m_open, so it is emptied first. The read that announce() queues is
    // discarded along with the object.
    m_open.clear();
    announce();
}

bool PresenceBoard::isListening() const {
    return m_notifier != nullptr;
}

bool PresenceBoard::start() {
    if (m_notifier)
        return true;
    try {
        m_connection->close();
        const std::string& schema = m_connection->settings().schema;
        // The name goes unquoted into LISTEN, where PostgreSQL folds it to lower case, while
        // pg_notify takes its channel text as it is. A name with capitals would listen on one
        // channel and announce on another.
        if (!pgSchema::isPlainName(schema))
            throw AgencyError(AgencyFailure::StatementRefused, "schema name is not a plain name");
        m_connection->ensureOpen();
        // A checked name: lower-case letters, digits and "_" only.
        m_connection->exec(("LISTEN " + presenceChannel(schema)).c_str());
    } catch (const AgencyError&) {
        m_connection->close();
        m_retry->start();
        return false;
    }
    // Created only after LISTEN has succeeded, since its existence is what marks the board as
    // connected.
    m_notifier = new QSocketNotifier(m_connection->socket(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PresenceBoard::readNotifications);
    m_heartbeat->start();
    announce();
    readNotifications();
    return true;
}

void PresenceBoard::setOpenReferences(QStringList references) {
    // Sorted and without duplicates, the same set always compares equal: B, A, A becomes A, B.
    // While disconnected the list is still kept, and start() announces it later.
    references.sort();
    references.removeDuplicates();
    if (references == m_open)
        return;
    m_open = std::move(references);
    announce();
}

std::vector<PresenceHolder> PresenceBoard::holdersOf(const QString& reference) const {
    std::vector<const Seen*> seen;
    for (const auto& [workstation, other] : m_others) {
        if (other.references.contains(reference))
            seen.push_back(&other);
    }
    // The map runs by workstation name, so the order of first hearing has to be restored from the
    // number given in readNotifications().
    std::sort(seen.begin(), seen.end(),
              [](const Seen* a, const Seen* b) { return a->order < b->order; });
    std::vector<PresenceHolder> holders;
    for (const Seen* other : seen)
        holders.push_back(other->holder);
    return holders;
}

void PresenceBoard::tell() {
    Q_EMIT changed();
    // The first pass creates an entry per reference, the second fills it through holdersOf() to
    // get the same order. A reference no other workstation has open is absent from the map, so a
    // listener must take absence as "nobody else".
    QMap<QString, QStringList> byReference;
    for (const auto& [workstation, other] : m_others) {
        for (const QString& reference : other.references)
            byReference[reference];
    }
    for (auto it = byReference.begin(); it != byReference.end(); ++it) {
        for (const PresenceHolder& holder : holdersOf(it.key()))
            it.value() << holder.user + QStringLiteral(" (") + holder.workstation + u')';
    }
    Q_EMIT openElsewhere(byReference);
}

void PresenceBoard::announce() {
    if (!m_notifier)
        return;
    const AgencySettings& settings = m_connection->settings();
    Json references = Json::array();
    for (const QString& reference : m_open)
        references.push_back(reference.toStdString());
    const Json notice{{"user", settings.user},
                      {"workstation", settings.workstation},
                      {"open", std::move(references)}};
    try {
        m_connection->run("presence_announce", "SELECT pg_notify($1, $2)",
                          {presenceChannel(settings.schema), dumpCompact(notice)});
    } catch (const AgencyError&) {
        lose();
        return;
    }
    // The statement's answer may have brought notifications along, read off the socket already:
    // the notifier would not see them.
    QMetaObject::invokeMethod(this, &PresenceBoard::readNotifications, Qt::QueuedConnection);
}

void PresenceBoard::readNotifications() {
    // The call queued by announce() may run after lose() has dropped the connection.
    if (!m_notifier)
        return;
    std::vector<std::pair<std::string, std::string>> received;
    try {
        received = m_connection->notifications(0);
    } catch (const AgencyError&) {
        lose();
        return;
    }
    const AgencySettings& settings = m_connection->settings();
    bool anyChange = false;
    bool newcomer = false;
    for (const auto& [channel, payload] : received) {
        const std::optional<Json> notice = parseJson(payload);
        if (channel != presenceChannel(settings.schema) || !notice || !notice->is_object())
            continue;
        const std::string workstation = notice->value("workstation", std::string());
        // PostgreSQL also delivers a notice to the session that sent it, so the board's own
        // notices come back and are dropped here.
        if (workstation.empty() || workstation == settings.workstation)
            continue;
        // Each notice replaces the whole list. A missing "open", or one that is not an array,
        // therefore counts as nothing open.
        QStringList references;
        if (const auto open = notice->find("open"); open != notice->end() && open->is_array()) {
            for (const Json& reference : *open) {
                if (reference.is_string())
                    references << QString::fromStdString(reference.get<std::string>());
            }
        }
        const QString name = QString::fromStdString(workstation);
        auto [it, added] = m_others.try_emplace(name);
        Seen& seen = it->second;
        // Only a first hearing is answered, which ends the exchange: A hears B and answers, B
        // hears A and may answer once, and A then knows B already.
        if (added) {
            newcomer = true;
            seen.order = ++m_heard;
        }
        seen.holder = {QString::fromStdString(notice->value("user", std::string())), name};
        // Taken from the local clock, so differences between the workstations' clocks do not
        // matter.
        seen.heardAtMs = nowMs();
        // A heartbeat repeating the same list only renews the time heard and signals nothing.
        if (seen.references != references) {
            seen.references = std::move(references);
            anyChange = true;
        }
    }
    // A workstation heard for the first time learns at once what is open here.
    if (newcomer)
        announce();
    if (anyChange)
        tell();
}

void PresenceBoard::heartbeat() {
    announce();
    // 3 × 20,000 ms: an entry last heard more than 60 seconds ago is dropped, one heard exactly 60
    // seconds ago stays.
    const qint64 oldest = nowMs() - kHeardForHeartbeats * kHeartbeatMs;
    const auto before = m_others.size();
    std::erase_if(m_others,
                  [oldest](const auto& entry) { return entry.second.heardAtMs < oldest; });
    if (m_others.size() != before)
        tell();
}

void PresenceBoard::lose() {
    // The notifier goes before the connection is closed, so it never watches a closed socket.
    delete m_notifier;
    m_notifier = nullptr;
    m_heartbeat->stop();
    m_connection->close();
    // Without a connection the entries can no longer be kept current, so listeners are told that
    // nobody else has anything open.
    if (!m_others.empty()) {
        m_others.clear();
        tell();
    }
    m_retry->start();
}

} // namespace ravelune::agency
