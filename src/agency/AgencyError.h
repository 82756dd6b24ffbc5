#pragma once

#include "store/StoreError.h"

#include <string>

namespace ravelune::agency {

// Why a call to the agency's server failed. The message of the error is the French text the
// broker reads; the server's or the library's own words go in `detail`, for the diagnostics.
enum class AgencyFailure {
    Unreachable = 1,    // no server answers at that address
    TimedOut,           // a server accepted but did not answer in time
    CertificateRefused, // its certificate is not the agency's: nothing was sent
    NotEncrypted,       // it offers no TLS: nothing was sent
    Garbled,            // what it answered is not the database's protocol
    LoginRefused,       // user, password or database refused
    StatementRefused,   // the server refused a statement
    LayoutOlder,        // the tables must be brought up to date by the owner first
    LayoutNewer,        // the tables were written by a newer program
    ConnectionLost,     // the connection broke during a call
    Waiting,            // a recent attempt failed: the next one comes later
};

// Codes of the StoreError for an agency failure: apart from the SQLite ones.
inline constexpr int kAgencyErrorBase = 0x41000;

class AgencyError : public store::StoreError {
public:
    AgencyError(AgencyFailure failure, std::string detail, std::string sqlState = {});
    AgencyFailure failure() const noexcept { return m_failure; }
    const std::string& detail() const noexcept { return m_detail; }
    // The five-character code of the server's error, empty when the server gave none.
    const std::string& sqlState() const noexcept { return m_sqlState; }

private:
    AgencyFailure m_failure;
    std::string m_detail;
    std::string m_sqlState;
};

// The French text of a failure, as the broker reads it.
std::string failureText(AgencyFailure failure);

// The failure a refused connection stands for, from libpq's message.
AgencyFailure connectionFailureOf(const std::string& libpqMessage);

} // namespace ravelune::agency
