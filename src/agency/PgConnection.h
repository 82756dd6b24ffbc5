#pragma once

#include "agency/AgencySettings.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace ravelune::agency {

// The rows of one statement's result, every value as text (none for NULL).
class PgRows {
public:
    PgRows() = default;
    explicit PgRows(pg_result* result);

    int count() const;
    bool empty() const { return count() == 0; }
    std::optional<std::string> at(int row, int column) const;
    std::string text(int row, int column) const { return at(row, column).value_or(std::string()); }
    long long number(int row, int column) const;

private:
    std::shared_ptr<pg_result> m_result;
};

// One connection to the agency's server, used by one thread. Every wait on the server is bounded:
// connecting by the connection timeout, each statement by the statement timeout; past it the
// connection is dropped (the server then undoes what was not committed) and the call fails.
// Statements are sent with their values apart (prepared once per connection): no value is ever
// part of a statement's text.
class PgConnection {
public:
    using Parameters = std::vector<std::optional<std::string>>;

    explicit PgConnection(AgencySettings settings);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    const AgencySettings& settings() const { return m_settings; }

    // Connects when not connected (at most once per reconnection delay after a failure).
    // Throws AgencyError.
    void ensureOpen();
    bool isOpen() const { return m_conn != nullptr; }
    // The connection's socket, to wait on in an event loop; -1 when not connected.
    int socket() const;
    void close();

    // Statements without values, one or several (transaction control, the owner's migrations).
    PgRows exec(const char* sql);
    // A statement of the program, prepared under `name` on its first use on this connection.
    PgRows run(const std::string& name, const char* sql, const Parameters& values);

    // The notifications received so far on channels this connection listens to:
    // (channel, payload), oldest first; waits up to `waitMs` for the first when none is there.
    std::vector<std::pair<std::string, std::string>> notifications(int waitMs);

private:
    using Deadline = std::chrono::steady_clock::time_point;

    void connect();
    // Waits until the socket is ready to read (and to write when asked), or throws at the deadline.
    void waitSocket(bool forWrite, Deadline deadline, bool connecting);
    void flush(Deadline deadline);
    PgRows collect(Deadline deadline);
    [[noreturn]] void lost(const std::string& detail);
    Deadline statementDeadline() const;

    AgencySettings m_settings;
    pg_conn* m_conn = nullptr;
    std::vector<std::string> m_prepared;
    std::optional<std::chrono::steady_clock::time_point> m_failedAt;
};

} // namespace ravelune::agency
