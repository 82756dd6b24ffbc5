#pragma once

#include "agency/AgencySettings.h"

#include <QString>

namespace ravelune::agency {

// What trying the agency's server gave, in French for the broker; the server's or the library's
// own words in `detail`.
struct ConnectionOutcome {
    bool ok = false;
    QString text;
    QString detail;
};

// Connects as the program would (TLS with the agency's authority, the server's name checked:
// a refused certificate ends it before anything is sent) and checks that the tables are at this
// program's layout. Waits up to the settings' timeouts: call it away from the interface thread.
ConnectionOutcome testConnection(const AgencySettings& settings);

} // namespace ravelune::agency
