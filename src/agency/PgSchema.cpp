#include "agency/PgSchema.h"

#include "agency/AgencyError.h"
#include "agency/PgConnection.h"

#include <iterator>

namespace ravelune::agency {

namespace {

struct StatementText {
    PgStatement id;
    const char* sql;
};

// Every text compares as bytes ("C"): the prefix ranges of the search and the order of members
// are then those of the other stores, whatever the server's language.
constexpr StatementText kStatements[] = {
    {PgStatement::SelectHead, "SELECT value, split FROM kv WHERE key = $1"},
    {PgStatement::UpsertTextHead,
     "INSERT INTO kv (key, value, split) VALUES ($1, $2, false) "
     "ON CONFLICT (key) DO UPDATE SET value = excluded.value, split = false"},
    {PgStatement::UpsertSplitHead, "INSERT INTO kv (key, value, split) VALUES ($1, NULL, true) "
                                   "ON CONFLICT (key) DO UPDATE SET value = NULL, split = true"},
    {PgStatement::DeleteHead, "DELETE FROM kv WHERE key = $1"},
    {PgStatement::DeleteMembers, "DELETE FROM kv_member WHERE key = $1"},
    {PgStatement::SelectMembers, "SELECT member, value FROM kv_member WHERE key = $1 ORDER BY seq"},
    // The head and the member at once: a member read costs one exchange with the server.
    {PgStatement::SelectHeadAndMember,
     "SELECT h.value, h.split, m.value FROM kv h LEFT JOIN kv_member m "
     "ON h.split AND m.key = h.key AND m.member = $2 WHERE h.key = $1"},
    // Who saved is the server's word (the session's role), where from the program's.
    {PgStatement::UpsertMember,
     "INSERT INTO kv_member (key, member, value, workstation) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (key, member) DO UPDATE SET value = excluded.value, saved_by = session_user, "
     "workstation = excluded.workstation, saved_at = now()"},
    // Written only under a split head, in the same exchange; no row back means the value must
    // be split first.
    {PgStatement::UpsertSplitMember,
     "INSERT INTO kv_member (key, member, value, workstation) "
     "SELECT $1, $2, $3, $4 WHERE EXISTS (SELECT 1 FROM kv WHERE key = $1 AND split) "
     "ON CONFLICT (key, member) DO UPDATE SET value = excluded.value, saved_by = session_user, "
     "workstation = excluded.workstation, saved_at = now() RETURNING 1"},
    // Held to the end of the transaction: two workstations reading a member to write it again
    // take turns, the second reading what the first wrote, even for a member not stored yet.
    {PgStatement::LockMember, "SELECT pg_advisory_xact_lock(hashtext($1), hashtext($2))"},
    {PgStatement::LockKey, "SELECT pg_advisory_xact_lock(hashtext($1), 0)"},
    // The kept value takes the writer of the value stored now: the value a save replaces.
    {PgStatement::KeepPrevious,
     "INSERT INTO kv_previous (key, member, seq, value, saved_by, workstation, saved_at) "
     "SELECT $1, $2, (SELECT coalesce(max(seq), 0) + 1 FROM kv_previous "
     "WHERE key = $1 AND member = $2), $3, m.saved_by, m.workstation, m.saved_at "
     "FROM (VALUES (1)) AS one LEFT JOIN kv_member m ON m.key = $1 AND m.member = $2"},
    {PgStatement::DeletePreviousAt,
     "DELETE FROM kv_previous WHERE key = $1 AND member = $2 AND seq = $3"},
    {PgStatement::SelectPrevious,
     "SELECT seq, value FROM kv_previous WHERE key = $1 AND member = $2 ORDER BY seq DESC"},
    {PgStatement::DeletePrevious, "DELETE FROM kv_previous WHERE key = $1"},
    {PgStatement::SelectMembersAfter,
     "SELECT member, value, seq FROM kv_member WHERE key = $1 AND seq > $2 ORDER BY seq LIMIT $3"},
    {PgStatement::CountMembers, "SELECT count(*) FROM kv_member WHERE key = $1"},
    {PgStatement::DeleteMemberTerms, "DELETE FROM kv_search_term WHERE key = $1 AND member = $2"},
    // A member's rank, summary and terms in one exchange, the terms given as one text cut at
    // the unit separator: the terms it no longer has go, the new ones come, the others stay.
    {PgStatement::SetMemberTerms,
     "WITH terms AS (SELECT DISTINCT t FROM unnest(string_to_array($5, chr(31))) AS t "
     "WHERE t <> ''), "
     "search AS (INSERT INTO kv_search (key, member, rank, summary) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (key, member) DO UPDATE SET rank = excluded.rank, summary = excluded.summary), "
     "gone AS (DELETE FROM kv_search_term o WHERE o.key = $1 AND o.member = $2 "
     "AND o.term NOT IN (SELECT t FROM terms)) "
     "INSERT INTO kv_search_term (key, term, member) SELECT $1, t, $2 FROM terms "
     "ON CONFLICT DO NOTHING"},
    {PgStatement::DeleteSearch, "DELETE FROM kv_search WHERE key = $1"},
    {PgStatement::DeleteTerms, "DELETE FROM kv_search_term WHERE key = $1"},
    {PgStatement::DeleteTermsLayout, "DELETE FROM kv_search_layout WHERE key = $1"},
    {PgStatement::SelectTermsLayout, "SELECT layout FROM kv_search_layout WHERE key = $1"},
    {PgStatement::UpsertTermsLayout, "INSERT INTO kv_search_layout (key, layout) VALUES ($1, $2) "
                                     "ON CONFLICT (key) DO UPDATE SET layout = excluded.layout"},
    {PgStatement::SelectRebuild,
     "SELECT layout, after_seq, done FROM kv_search_rebuild WHERE key = $1"},
    {PgStatement::UpsertRebuild,
     "INSERT INTO kv_search_rebuild (key, layout, after_seq, done) VALUES ($1, $2, $3, $4) "
     "ON CONFLICT (key) DO UPDATE SET layout = excluded.layout, after_seq = excluded.after_seq, "
     "done = excluded.done"},
    {PgStatement::DeleteRebuild, "DELETE FROM kv_search_rebuild WHERE key = $1"},
    {PgStatement::DeleteMemberSearch, "DELETE FROM kv_search WHERE key = $1 AND member = $2"},
    {PgStatement::SelectSavedBy,
     "SELECT saved_by, workstation, to_char(saved_at AT TIME ZONE 'UTC', "
     "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') FROM kv_member WHERE key = $1 AND member = $2"},
    {PgStatement::SelectPreviousSavedBy,
     "SELECT seq, saved_by, workstation, to_char(saved_at AT TIME ZONE 'UTC', "
     "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') FROM kv_previous WHERE key = $1 AND member = $2 "
     "ORDER BY seq DESC"},
};

constexpr bool idsAreIndexes() {
    for (std::size_t i = 0; i < std::size(kStatements); ++i)
        if (static_cast<std::size_t>(kStatements[i].id) != i)
            return false;
    return true;
}
static_assert(idsAreIndexes(), "statements must be listed in the order of their ids");

// Step i brings the tables from layout version i to i + 1, all steps of an update in one
// transaction.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE layout (version integer NOT NULL);
CREATE TABLE kv (
  key text COLLATE "C" PRIMARY KEY,
  value text,
  split boolean NOT NULL DEFAULT false
);
CREATE TABLE kv_member (
  key text COLLATE "C" NOT NULL,
  member text COLLATE "C" NOT NULL,
  seq bigint GENERATED ALWAYS AS IDENTITY,
  value text NOT NULL,
  saved_by text NOT NULL DEFAULT session_user,
  workstation text NOT NULL DEFAULT '',
  saved_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (key, member)
);
CREATE UNIQUE INDEX kv_member_order ON kv_member (key, seq);
CREATE TABLE kv_previous (
  key text COLLATE "C" NOT NULL,
  member text COLLATE "C" NOT NULL,
  seq bigint NOT NULL,
  value text NOT NULL,
  saved_by text,
  workstation text,
  saved_at timestamptz,
  PRIMARY KEY (key, member, seq)
);
CREATE TABLE kv_search (
  key text COLLATE "C" NOT NULL,
  member text COLLATE "C" NOT NULL,
  rank bigint NOT NULL,
  summary text NOT NULL,
  PRIMARY KEY (key, member)
);
CREATE INDEX kv_search_rank ON kv_search (key, rank);
CREATE TABLE kv_search_term (
  key text COLLATE "C" NOT NULL,
  term text COLLATE "C" NOT NULL,
  member text COLLATE "C" NOT NULL,
  PRIMARY KEY (key, term, member)
);
CREATE INDEX kv_search_term_member ON kv_search_term (key, member);
CREATE TABLE kv_search_layout (
  key text COLLATE "C" PRIMARY KEY,
  layout integer NOT NULL
);
CREATE TABLE kv_search_rebuild (
  key text COLLATE "C" PRIMARY KEY,
  layout integer NOT NULL,
  after_seq bigint NOT NULL,
  done bigint NOT NULL
);
)sql",
    // Every committed write of a member is announced on the schema's channel, with who wrote it
    // from where, so that the other workstations showing it learn it at once.
    R"sql(
CREATE FUNCTION announce_member_write() RETURNS trigger LANGUAGE plpgsql AS $fn$
BEGIN
  PERFORM pg_notify('ravelune_saves_' || TG_TABLE_SCHEMA, json_build_object(
    'key', NEW.key,
    'member', NEW.member,
    'version', CASE WHEN left(NEW.value, 1) = '{' THEN (NEW.value::jsonb) -> 'version' END,
    'user', NEW.saved_by,
    'workstation', NEW.workstation)::text);
  RETURN NULL;
END
$fn$;
CREATE TRIGGER kv_member_written AFTER INSERT OR UPDATE ON kv_member
  FOR EACH ROW EXECUTE FUNCTION announce_member_write();
)sql",
};

static_assert(std::size(kMigrations) == pgSchema::kLayoutVersion,
              "the layout version is the count of migration steps");

constexpr char kTables[] =
    "kv, kv_member, kv_previous, kv_search, kv_search_term, kv_search_layout, kv_search_rebuild";

// Taken by whoever migrates, so that two owners starting at once take turns.
constexpr char kMigrationLock[] = "SELECT pg_advisory_xact_lock(1380013910, 1)";

} // namespace

const char* pgSchema::statementSql(PgStatement id) {
    return kStatements[static_cast<std::size_t>(id)].sql;
}

std::string pgSchema::statementName(PgStatement id) {
    return "r" + std::to_string(static_cast<int>(id));
}

std::string pgSchema::findStatement(std::size_t prefixes, bool onlyMember) {
    const int first = onlyMember ? 4 : 3;
    auto range = [&](const char* table, std::size_t i) {
        return std::string(" AND ")
            .append(table)
            .append(".term >= $")
            .append(std::to_string(first + 2 * i))
            .append(" AND ")
            .append(table)
            .append(".term < $")
            .append(std::to_string(first + 1 + 2 * i));
    };
    std::string sql = "SELECT s.member, s.summary FROM kv_search s WHERE s.key = $1";
    if (onlyMember)
        sql += " AND s.member = $3";
    if (prefixes > 0) {
        sql.append(" AND s.member IN (SELECT g.member FROM kv_search_term g WHERE g.key = $1")
            .append(range("g", 0));
        for (std::size_t i = 1; i < prefixes; ++i)
            sql.append(" AND EXISTS (SELECT 1 FROM kv_search_term t WHERE t.key = $1 "
                       "AND t.member = g.member")
                .append(range("t", i))
                .append(")");
        sql += ")";
    }
    return sql + " ORDER BY s.rank DESC LIMIT $2";
}

std::string pgSchema::savesChannel(const std::string& schema) {
    return kSavesChannelPrefix + schema;
}

bool pgSchema::isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 48 || !(name[0] >= 'a' && name[0] <= 'z'))
        return false;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

int pgSchema::layoutVersion(PgConnection& connection) {
    const PgRows found = connection.exec("SELECT to_regclass('layout') IS NOT NULL");
    if (found.text(0, 0) != "t")
        return 0;
    return static_cast<int>(
        connection.exec("SELECT coalesce(max(version), 0) FROM layout").number(0, 0));
}

void pgSchema::migrate(PgConnection& owner, const std::string& programRole) {
    const std::string& schema = owner.settings().schema;
    if (!isPlainName(schema) || !isPlainName(programRole))
        throw AgencyError(AgencyFailure::StatementRefused,
                          "schema and role names are lower-case letters, digits and _");
    owner.exec("BEGIN");
    try {
        owner.exec(kMigrationLock);
        owner.exec(("CREATE SCHEMA IF NOT EXISTS " + schema).c_str());
        const int version = layoutVersion(owner);
        if (version > kLayoutVersion)
            throw AgencyError(AgencyFailure::LayoutNewer, "layout " + std::to_string(version) +
                                                              " is newer than " +
                                                              std::to_string(kLayoutVersion));
        for (int step = version; step < kLayoutVersion; ++step)
            owner.exec(kMigrations[step]);
        owner.exec(("DELETE FROM layout; INSERT INTO layout VALUES (" +
                    std::to_string(kLayoutVersion) + ")")
                       .c_str());
        // Rows only: the program's role changes no table, and reads the layout version only.
        const std::string grants =
            "REVOKE ALL ON SCHEMA " + schema + " FROM PUBLIC; GRANT USAGE ON SCHEMA " + schema +
            " TO " + programRole + "; REVOKE ALL ON ALL TABLES IN SCHEMA " + schema + " FROM " +
            programRole + "; GRANT SELECT, INSERT, UPDATE, DELETE ON " + kTables + " TO " +
            programRole + "; GRANT SELECT ON layout TO " + programRole +
            "; GRANT USAGE ON ALL SEQUENCES IN SCHEMA " + schema + " TO " + programRole;
        owner.exec(grants.c_str());
        owner.exec("COMMIT");
    } catch (...) {
        try {
            owner.exec("ROLLBACK");
        } catch (const AgencyError&) {
            owner.close();
        }
        throw;
    }
}

} // namespace ravelune::agency
