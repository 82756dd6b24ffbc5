#pragma once

#include <string>

namespace ravelune::agency {

// How to reach the agency's server. TLS is always required and the server's certificate must be
// signed by the agency's authority and carry the server's name: there is no setting to lower it.
struct AgencySettings {
    std::string host;
    int port = 5432;
    std::string database;
    std::string user;
    std::string password;
    // The agency's certificate authority (a PEM file).
    std::string authorityFile;
    // The schema holding the program's tables.
    std::string schema = "ravelune";
    // The name of this workstation, recorded with every version it saves.
    std::string workstation;
    // Longest waits, so that a server that is slow or gone fails a call instead of holding it.
    int connectTimeoutMs = 3000;
    int statementTimeoutMs = 3000;
    // After a failed connection, the shortest time before the next attempt: calls meanwhile fail
    // at once instead of each waiting for the connection timeout.
    int reconnectEveryMs = 1000;
};

} // namespace ravelune::agency
