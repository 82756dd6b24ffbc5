#pragma once

#include "agency/AgencySettings.h"

#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ravelune::agency {
class PgKeyValueStore;
}

namespace ravelune::testing {

// The PostgreSQL server of scripts/test.sh, reached through its RAVELUNE_PG_* variables. Each
// fixture works in a schema of its own, made and migrated by the tables' owner and dropped at
// the end, so that tests running at the same time never see one another's rows.
class AgencyFixture {
public:
    // The text a test skips with when the server is not there.
    static constexpr char kNoServer[] =
        "no PostgreSQL server: run through scripts/test.sh (RAVELUNE_PG_* not set)";

    AgencyFixture();
    ~AgencyFixture();
    AgencyFixture(const AgencyFixture&) = delete;
    AgencyFixture& operator=(const AgencyFixture&) = delete;

    static bool serverAvailable();

    // The program's role on the fixture's schema, from the named workstation.
    agency::AgencySettings programSettings(const std::string& workstation = "poste-test") const;
    // The tables' owner on the fixture's schema.
    agency::AgencySettings ownerSettings() const;
    const std::string& schema() const { return m_schema; }

    // Makes the schema's tables (once); throws AgencyError.
    void migrate();
    // A store of the program's role over the migrated schema.
    std::unique_ptr<agency::PgKeyValueStore>
    programStore(const std::string& workstation = "poste-test",
                 std::set<std::string> splitKeys = {"ravelune_portable_contrats_v1"});
    // Runs statements as the owner (to set a test's stage).
    void ownerExec(const std::string& sql);

private:
    std::string m_schema;
    bool m_migrated = false;
};

// The value of an environment variable, empty when unset.
std::string environment(const char* name);

} // namespace ravelune::testing
