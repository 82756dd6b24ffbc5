/*
 * Listens on the schema's saves channel over a connection of its own and turns the notices about
 * contracts into contratSaved signals. start() connects, issues LISTEN and sets m_notifier, whose
 * existence marks the listener as connected; from then on the socket drives readNotifications(). A
 * read failure goes through lose(), and a timer calls start() again until it succeeds. PostgreSQL
 * does not keep notices for a session that is not listening, so saves made between
 * listening(false) and the next listening(true) are not signalled.
 */
#include "agency/SaveListener.h"

#include "agency/AgencyError.h"
#include "agency/PgConnection.h"
#include "agency/PgSchema.h"
#include "rules/Json.h"
#include "store/StoreKeys.h"

#include <QSocketNotifier>
#include <QTimer>

namespace ravelune::agency {

namespace {

// A missing member and one that is not a string both give an empty text, so callers need no check
// of their own.
QString textAt(const Json& object, const char* member) {
    const auto it = object.find(member);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

} // namespace

SaveListener::SaveListener(AgencySettings settings, QObject* parent)
    : QObject(parent), m_connection(std::make_unique<PgConnection>(std::move(settings))),
      m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    m_retry->setInterval(std::max(m_connection->settings().reconnectEveryMs, 100));
    connect(m_retry, &QTimer::timeout, this, &SaveListener::start);
}

SaveListener::~SaveListener() = default;

bool SaveListener::isListening() const {
    return m_notifier != nullptr;
}

bool SaveListener::start() {
    if (m_notifier)
        return true;
    try {
        // Drops whatever an earlier attempt left, so that LISTEN is issued on a fresh connection.
        m_connection->close();
        const std::string& schema = m_connection->settings().schema;
        if (!pgSchema::isPlainName(schema))
            throw AgencyError(AgencyFailure::StatementRefused, "schema name is not a plain name");
        m_connection->ensureOpen();
        // A checked name: lower-case letters, digits and "_" only.
        m_connection->exec(("LISTEN " + pgSchema::savesChannel(schema)).c_str());
    } catch (const AgencyError&) {
        m_connection->close();
        m_retry->start();
        return false;
    }
    m_notifier = new QSocketNotifier(m_connection->socket(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SaveListener::readNotifications);
    // Sent before the first read, so receivers learn of the connection before any save that came
    // over it.
    Q_EMIT listening(true);
    // Saves announced between the connection and the notifier are waiting already.
    readNotifications();
    return true;
}

void SaveListener::lose() {
    delete m_notifier;
    m_notifier = nullptr;
    m_connection->close();
    Q_EMIT listening(false);
    m_retry->start();
}

void SaveListener::readNotifications() {
    std::vector<std::pair<std::string, std::string>> received;
    try {
        received = m_connection->notifications(0);
    } catch (const AgencyError&) {
        lose();
        return;
    }
    for (const auto& [channel, payload] : received) {
        // The channel carries the writes of members under other keys too; the test on "key" below
        // lets only contracts through.
        if (channel != pgSchema::savesChannel(m_connection->settings().schema))
            continue;
        const std::optional<Json> notice = parseJson(payload);
        if (!notice || !notice->is_object() ||
            textAt(*notice, "key") != QLatin1String(store::keys::contrats))
            continue;
        ContratSaved saved;
        saved.reference = textAt(*notice, "member");
        const auto version = notice->find("version");
        // Without a whole number here, saved.version keeps its default and the save is still
        // signalled.
        if (version != notice->end() && version->is_number_integer())
            saved.version = version->get<int>();
        saved.user = textAt(*notice, "user");
        saved.workstation = textAt(*notice, "workstation");
        Q_EMIT contratSaved(saved);
    }
}

} // namespace ravelune::agency
