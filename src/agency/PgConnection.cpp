/*
 * Runs statements on the agency's server through libpq's non-blocking calls. A statement is
 * queued, pushed out by flush and answered through collect, both waiting in waitSocket under one
 * deadline taken when the statement starts. exec sends plain text, while run prepares a statement
 * once and sends its values apart. The connection opens on demand in ensureOpen, and m_failedAt
 * holds back new attempts for a while after a failure. A lost server or a passed deadline closes
 * the connection before the error is thrown; a statement the server refuses leaves it open.
 */
#include "agency/PgConnection.h"

#include "agency/AgencyError.h"

#include <algorithm>
#include <cerrno>
#include <libpq-fe.h>
#include <poll.h>

namespace ravelune::agency {

namespace {

using Clock = std::chrono::steady_clock;

// The server's own limits, a little past the program's: a statement the program gave up on is
// then ended by the server too, and a transaction left open by a vanished workstation is undone.
constexpr int kServerMarginMs = 500;
constexpr int kIdleInTransactionMs = 30'000;

// SQLSTATE codes: the first comes when statement_timeout ends a statement, the second when
// lock_timeout ends a wait for a lock. collect reports both as TimedOut.
constexpr char kQueryCanceled[] = "57014";
constexpr char kLockNotAvailable[] = "55P03";

// Copies the text, because libpq keeps it inside the connection: callers close the connection
// first and throw with the message afterwards.
std::string messageOf(const pg_conn* conn) {
    const char* message = PQerrorMessage(conn);
    return message ? message : "";
}

} // namespace

// Takes ownership of the result. Copies of a PgRows share it, and the last one to go frees it with
// PQclear.
PgRows::PgRows(pg_result* result) : m_result(result, PQclear) {}

int PgRows::count() const {
    return m_result ? PQntuples(m_result.get()) : 0;
}

std::optional<std::string> PgRows::at(int row, int column) const {
    if (!m_result || row >= PQntuples(m_result.get()) || column >= PQnfields(m_result.get()) ||
        PQgetisnull(m_result.get(), row, column))
        return std::nullopt;
    return std::string(PQgetvalue(m_result.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

// Gives 0 for a missing row, NULL, empty text, text that is no number and a number too large, so a
// caller cannot tell these from a stored 0.
long long PgRows::number(int row, int column) const {
    const auto value = at(row, column);
    if (!value || value->empty())
        return 0;
    try {
        return std::stoll(*value);
    } catch (const std::exception&) {
        return 0;
    }
}

PgConnection::PgConnection(AgencySettings settings) : m_settings(std::move(settings)) {}

PgConnection::~PgConnection() {
    close();
}

void PgConnection::close() {
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
    // Prepared statements live in the server's session: a name kept past it would make run skip
    // the preparation on the next connection and the server refuse the statement.
    m_prepared.clear();
}

int PgConnection::socket() const {
    return m_conn ? PQsocket(m_conn) : -1;
}

void PgConnection::ensureOpen() {
    if (m_conn)
        return;
    // With a delay of 5000 ms, a call 2 s after a failure throws Waiting at once, without touching
    // the network; a call 6 s after it tries again.
    if (m_failedAt &&
        Clock::now() - *m_failedAt < std::chrono::milliseconds(m_settings.reconnectEveryMs))
        throw AgencyError(AgencyFailure::Waiting, "last connection attempt failed recently");
    connect();
}

PgConnection::Deadline PgConnection::statementDeadline() const {
    return Clock::now() + std::chrono::milliseconds(m_settings.statementTimeoutMs);
}

void PgConnection::connect() {
    // The numbers and options are built as named strings because the values array below holds only
    // pointers into them.
    const std::string port = std::to_string(m_settings.port);
    const std::string serverTimeout =
        std::to_string(m_settings.statementTimeoutMs + kServerMarginMs);
    // Settings of the session, given at connection: the schema is a checked name (see
    // PgKeyValueStore), never a value of the broker's.
    const std::string options =
        "-c search_path=" + m_settings.schema + " -c statement_timeout=" + serverTimeout +
        " -c lock_timeout=" + serverTimeout +
        " -c idle_in_transaction_session_timeout=" + std::to_string(kIdleInTransactionMs);
    const std::string tcpTimeout = std::to_string(m_settings.statementTimeoutMs);
    const char* keys[] = {"host", "port", "dbname", "user", "password",
                          // The certificate must be signed by the agency's authority and name
                          // the host: a refusal comes before anything of the session is sent.
                          "sslmode", "sslrootcert",
                          // The password proof is bound to this TLS channel: a server in the
                          // middle cannot replay it.
                          "channel_binding",
                          // No other kind of encryption is asked for first.
                          "gssencmode", "application_name", "options", "keepalives",
                          "keepalives_idle", "keepalives_interval", "keepalives_count",
                          "tcp_user_timeout", nullptr};
    // Each value stands at the place of its key above, and the null pointer ends both lists: add
    // or remove entries in pairs. With keepalives of 10, 5 and 3, a silent server is given up
    // after about 10 + 3 × 5 = 25 seconds.
    const char* values[] = {m_settings.host.c_str(),
                            port.c_str(),
                            m_settings.database.c_str(),
                            m_settings.user.c_str(),
                            m_settings.password.c_str(),
                            "verify-full",
                            m_settings.authorityFile.c_str(),
                            "require",
                            "disable",
                            "ravelune",
                            options.c_str(),
                            "1",
                            "10",
                            "5",
                            "3",
                            tcpTimeout.c_str(),
                            nullptr};
    close();
    const Deadline deadline = Clock::now() + std::chrono::milliseconds(m_settings.connectTimeoutMs);
    // The final 0 makes libpq take the database name as a name, not expand it as a connection
    // string that could override other settings.
    m_conn = PQconnectStartParams(keys, values, 0);
    auto refuse = [this](AgencyFailure failure, const std::string& detail) {
        close();
        m_failedAt = Clock::now();
        throw AgencyError(failure, detail);
    };
    if (!m_conn)
        refuse(AgencyFailure::Unreachable, "out of memory");
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        const std::string detail = messageOf(m_conn);
        refuse(connectionFailureOf(detail), detail);
    }
    // libpq asks that the first wait be for writing, before PQconnectPoll has been called at all.
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (polling != PGRES_POLLING_OK) {
        if (polling == PGRES_POLLING_FAILED) {
            const std::string detail = messageOf(m_conn);
            refuse(connectionFailureOf(detail), detail);
        }
        try {
            waitSocket(polling == PGRES_POLLING_WRITING, deadline, true);
        } catch (const AgencyError&) {
            // waitSocket has already closed the connection, but a timeout there does not set
            // m_failedAt, so the reconnection delay is started here.
            m_failedAt = Clock::now();
            throw;
        }
        polling = PQconnectPoll(m_conn);
    }
    // The server's notices ("already exists, skipping") are no failure and no diagnostic.
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    // Sending never blocks then: a large statement is written as the server takes it.
    if (PQsetnonblocking(m_conn, 1) != 0)
        refuse(AgencyFailure::Unreachable, messageOf(m_conn));
    m_failedAt.reset();
}

void PgConnection::waitSocket(bool forWrite, Deadline deadline, bool connecting) {
    for (;;) {
        // Measured again on each turn, so that a poll interrupted by a signal does not lengthen
        // the wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        // Asked for at each wait, since libpq may move to another socket while connecting, for
        // instance when it tries the host's next address.
        pollfd ready{PQsocket(m_conn), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
        if (ready.fd < 0)
            lost("no socket");
        // The cap, about 12 days in milliseconds, keeps the wait within an int; a longer one would
        // simply go round again. A positive result may also mean a socket error, which the next
        // libpq call reports.
        const int got = poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
        if (got > 0)
            return;
        if (got < 0 && errno != EINTR)
            lost("poll failed");
    }
    // The connection cannot be kept: the late answer would still be on its way when the next
    // statement is sent.
    close();
    throw AgencyError(AgencyFailure::TimedOut,
                      connecting ? "no answer while connecting" : "no answer to a statement");
}

void PgConnection::lost(const std::string& detail) {
    close();
    m_failedAt = Clock::now();
    throw AgencyError(AgencyFailure::ConnectionLost, detail);
}

void PgConnection::flush(Deadline deadline) {
    for (;;) {
        const int left = PQflush(m_conn);
        if (left == 0)
            return;
        if (left < 0)
            lost(messageOf(m_conn));
        waitSocket(true, deadline, false);
        if (!PQconsumeInput(m_conn))
            lost(messageOf(m_conn));
    }
}

// Reads until PQgetResult gives null, even after an error, because libpq accepts no new command
// before that; a ROLLBACK can then follow a refused statement. When one text held several
// statements, the rows returned are those of the last, and the error thrown is the first.
PgRows PgConnection::collect(Deadline deadline) {
    PgRows rows;
    std::optional<AgencyError> error;
    for (;;) {
        while (PQisBusy(m_conn)) {
            waitSocket(false, deadline, false);
            if (!PQconsumeInput(m_conn))
                lost(messageOf(m_conn));
        }
        pg_result* result = PQgetResult(m_conn);
        if (!result)
            break;
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            rows = PgRows(result);
            continue;
        }
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const std::string sqlState = state ? state : "";
        const char* text = PQresultErrorMessage(result);
        const std::string detail = text ? text : "";
        PQclear(result);
        if (!error) {
            const bool late = sqlState == kQueryCanceled || sqlState == kLockNotAvailable;
            error.emplace(late ? AgencyFailure::TimedOut : AgencyFailure::StatementRefused, detail,
                          sqlState);
        }
    }
    // Checked before the error, so that a session ended by the server counts as a lost connection,
    // and is closed, rather than as a refused statement.
    if (PQstatus(m_conn) == CONNECTION_BAD)
        lost(error ? error->detail() : messageOf(m_conn));
    if (error)
        throw *error;
    return rows;
}

PgRows PgConnection::exec(const char* sql) {
    ensureOpen();
    const Deadline deadline = statementDeadline();
    if (!PQsendQuery(m_conn, sql))
        lost(messageOf(m_conn));
    flush(deadline);
    return collect(deadline);
}

// The name alone decides whether to prepare: the same name with another text would run the first
// text. Preparing and running share one deadline, and the name is recorded only after the server
// has accepted the preparation, so a refused one is tried again.
PgRows PgConnection::run(const std::string& name, const char* sql, const Parameters& values) {
    ensureOpen();
    const Deadline deadline = statementDeadline();
    if (std::find(m_prepared.begin(), m_prepared.end(), name) == m_prepared.end()) {
        if (!PQsendPrepare(m_conn, name.c_str(), sql, static_cast<int>(values.size()), nullptr))
            lost(messageOf(m_conn));
        flush(deadline);
        collect(deadline);
        m_prepared.push_back(name);
    }
    std::vector<const char*> texts;
    texts.reserve(values.size());
    // The pointers lead into `values`, which outlives the send; a null pointer is sent as SQL
    // NULL.
    for (const auto& value : values)
        texts.push_back(value ? value->c_str() : nullptr);
    if (!PQsendQueryPrepared(m_conn, name.c_str(), static_cast<int>(texts.size()), texts.data(),
                             nullptr, nullptr, 0))
        lost(messageOf(m_conn));
    flush(deadline);
    return collect(deadline);
}

// LISTEN belongs to the session: after a reconnection nothing arrives until the caller listens
// again. The list may be empty before `waitMs` has passed, as there is a single wait and a signal
// or other traffic from the server ends it too.
std::vector<std::pair<std::string, std::string>> PgConnection::notifications(int waitMs) {
    ensureOpen();
    std::vector<std::pair<std::string, std::string>> received;
    auto take = [&] {
        if (!PQconsumeInput(m_conn))
            lost(messageOf(m_conn));
        while (PGnotify* notice = PQnotifies(m_conn)) {
            received.emplace_back(notice->relname, notice->extra ? notice->extra : "");
            PQfreemem(notice);
        }
    };
    take();
    if (received.empty() && waitMs > 0) {
        pollfd ready{PQsocket(m_conn), POLLIN, 0};
        if (poll(&ready, 1, waitMs) > 0)
            take();
    }
    return received;
}

} // namespace ravelune::agency
