/*
 * Gives a test its own PostgreSQL schema and the settings to reach it under two roles. Connection
 * details come from environment variables; the owner's role creates, alters and drops the schema,
 * while stores run under the program's role. programStore migrates by itself, but a test that uses
 * programSettings directly must call migrate first.
 */
#include "AgencyFixture.h"

#include "agency/PgConnection.h"
#include "agency/PgKeyValueStore.h"
#include "agency/PgSchema.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdlib>

namespace ravelune::testing {

namespace {

// Atomic, so fixtures built on several threads of one process still get different numbers.
std::atomic<int> gSchemas{0};

agency::AgencySettings baseSettings() {
    agency::AgencySettings settings;
    settings.host = environment("RAVELUNE_PG_HOST");
    settings.port = std::atoi(environment("RAVELUNE_PG_PORT").c_str());
    settings.database = environment("RAVELUNE_PG_DATABASE");
    settings.authorityFile = environment("RAVELUNE_PG_CA");
    settings.reconnectEveryMs = 0;
    return settings;
}

} // namespace

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The process id separates test programs running together, the counter the fixtures within one:
// the first fixture of process 4242 gets "t4242_1".
AgencyFixture::AgencyFixture()
    : m_schema("t" + std::to_string(QCoreApplication::applicationPid()) + "_" +
               std::to_string(++gSchemas)) {}

AgencyFixture::~AgencyFixture() {
    if (!m_migrated)
        return;
    try {
        // CASCADE is needed because the schema still holds its tables. An exception must not leave
        // a destructor, hence the catch.
        ownerExec("DROP SCHEMA " + m_schema + " CASCADE");
    } catch (const std::exception&) {
        // The server went away: its folder goes with it at the end of the run.
    }
}

bool AgencyFixture::serverAvailable() {
    // Looks only at the variables and opens no connection, so a server that is down still counts
    // as available.
    return !environment("RAVELUNE_PG_PORT").empty() && !environment("RAVELUNE_PG_CA").empty();
}

agency::AgencySettings AgencyFixture::programSettings(const std::string& workstation) const {
    agency::AgencySettings settings = baseSettings();
    settings.user = environment("RAVELUNE_PG_USER");
    settings.password = environment("RAVELUNE_PG_PASSWORD");
    settings.schema = m_schema;
    settings.workstation = workstation;
    return settings;
}

agency::AgencySettings AgencyFixture::ownerSettings() const {
    agency::AgencySettings settings = baseSettings();
    settings.user = environment("RAVELUNE_PG_OWNER");
    settings.password = environment("RAVELUNE_PG_OWNER_PASSWORD");
    settings.schema = m_schema;
    settings.workstation = "migration";
    return settings;
}

void AgencyFixture::migrate() {
    if (m_migrated)
        return;
    agency::PgConnection owner(ownerSettings());
    agency::pgSchema::migrate(owner, environment("RAVELUNE_PG_USER"));
    // Set only once the migration has succeeded: after an exception the next call tries again.
    m_migrated = true;
}

std::unique_ptr<agency::PgKeyValueStore>
AgencyFixture::programStore(const std::string& workstation, std::set<std::string> splitKeys) {
    migrate();
    return std::make_unique<agency::PgKeyValueStore>(programSettings(workstation),
                                                     std::move(splitKeys));
}

void AgencyFixture::ownerExec(const std::string& sql) {
    agency::PgConnection owner(ownerSettings());
    owner.exec(sql.c_str());
}

} // namespace ravelune::testing
