#include "store/SqliteSchema.h"

#include "store/StoreError.h"

#include <iterator>
#include <sqlite3.h>
#include <string>

namespace ravelune::store {

namespace {

using StatementId = SqliteKeyValueStore::StatementId;

struct StatementText {
    StatementId id;
    const char* sql;
};

// Prepared once per connection, on first use, in the order of the ids.
constexpr StatementText kStatements[] = {
    {StatementId::SelectHead, "SELECT value, split FROM kv WHERE key = ?1"},
    {StatementId::UpsertTextHead,
     "INSERT INTO kv (key, value, split) VALUES (?1, ?2, 0) "
     "ON CONFLICT (key) DO UPDATE SET value = excluded.value, split = 0"},
    {StatementId::UpsertSplitHead, "INSERT INTO kv (key, value, split) VALUES (?1, NULL, 1) "
                                   "ON CONFLICT (key) DO UPDATE SET value = NULL, split = 1"},
    {StatementId::DeleteHead, "DELETE FROM kv WHERE key = ?1"},
    {StatementId::DeleteMembers, "DELETE FROM kv_member WHERE key = ?1"},
    {StatementId::SelectMembers, "SELECT member, value FROM kv_member WHERE key = ?1 ORDER BY seq"},
    {StatementId::SelectMember, "SELECT value FROM kv_member WHERE key = ?1 AND member = ?2"},
    // The order column is max + 1: a count would collide after members were removed.
    {StatementId::UpsertMember,
     "INSERT INTO kv_member (key, member, seq, value) VALUES (?1, ?2, "
     "(SELECT coalesce(max(seq), 0) + 1 FROM kv_member WHERE key = ?1), ?3) "
     "ON CONFLICT (key, member) DO UPDATE SET value = excluded.value, stamp = NULL"},
    {StatementId::KeepPrevious,
     "INSERT INTO kv_previous (key, member, seq, value) VALUES (?1, ?2, "
     "(SELECT coalesce(max(seq), 0) + 1 FROM kv_previous WHERE key = ?1 AND member = ?2), ?3)"},
    {StatementId::DeletePreviousAt,
     "DELETE FROM kv_previous WHERE key = ?1 AND member = ?2 AND seq = ?3"},
    {StatementId::SelectPrevious,
     "SELECT seq, value FROM kv_previous WHERE key = ?1 AND member = ?2 ORDER BY seq DESC"},
    {StatementId::DeletePrevious, "DELETE FROM kv_previous WHERE key = ?1"},
    {StatementId::SelectMembersAfter,
     "SELECT member, value, seq FROM kv_member WHERE key = ?1 AND seq > ?2 ORDER BY seq LIMIT ?3"},
    {StatementId::CountMembers, "SELECT count(*) FROM kv_member WHERE key = ?1"},
    {StatementId::InsertMemberAt,
     "INSERT INTO kv_member (key, member, seq, value) VALUES (?1, ?2, ?3, ?4) "
     "ON CONFLICT (key, member) DO UPDATE SET value = excluded.value, stamp = NULL"},
    {StatementId::UpsertSearch,
     "INSERT INTO kv_search (key, member, rank, summary) VALUES (?1, ?2, ?3, ?4) "
     "ON CONFLICT (key, member) DO UPDATE SET rank = excluded.rank, summary = excluded.summary"},
    {StatementId::DeleteMemberTerms, "DELETE FROM kv_search_term WHERE key = ?1 AND member = ?2"},
    {StatementId::InsertTerm,
     "INSERT OR IGNORE INTO kv_search_term (key, term, member) VALUES (?1, ?2, ?3)"},
    {StatementId::DeleteSearch, "DELETE FROM kv_search WHERE key = ?1"},
    {StatementId::DeleteTerms, "DELETE FROM kv_search_term WHERE key = ?1"},
    {StatementId::DeleteTermsLayout, "DELETE FROM kv_search_layout WHERE key = ?1"},
    {StatementId::SelectTermsLayout, "SELECT layout FROM kv_search_layout WHERE key = ?1"},
    {StatementId::UpsertTermsLayout, "INSERT INTO kv_search_layout (key, layout) VALUES (?1, ?2) "
                                     "ON CONFLICT (key) DO UPDATE SET layout = excluded.layout"},
    {StatementId::CountTermsFrom, "SELECT count(*) FROM (SELECT 1 FROM kv_search_term "
                                  "WHERE key = ?1 AND term >= ?2 AND term < ?3 LIMIT ?4)"},
    // Rows known to be new, given in the table's order.
    {StatementId::AppendTerm, "INSERT INTO kv_search_term (key, term, member) VALUES (?1, ?2, ?3)"},
    // About how many members have terms, from the ends of the table, without counting its rows;
    // two subqueries, as each end alone is read from the tree's edge.
    {StatementId::EstimateSearchRows,
     "SELECT coalesce((SELECT max(rowid) FROM kv_search) - (SELECT min(rowid) FROM kv_search) "
     "+ 1, 0)"},
    {StatementId::SelectRebuild,
     "SELECT layout, after_seq, done FROM kv_search_rebuild WHERE key = ?1"},
    {StatementId::UpsertRebuild,
     "INSERT INTO kv_search_rebuild (key, layout, after_seq, done) VALUES (?1, ?2, ?3, ?4) "
     "ON CONFLICT (key) DO UPDATE SET layout = excluded.layout, after_seq = excluded.after_seq, "
     "done = excluded.done"},
    {StatementId::DeleteRebuild, "DELETE FROM kv_search_rebuild WHERE key = ?1"},
    {StatementId::DeleteMemberSearch, "DELETE FROM kv_search WHERE key = ?1 AND member = ?2"},
    {StatementId::UpsertStampedMember,
     "INSERT INTO kv_member (key, member, seq, value, stamp) VALUES (?1, ?2, "
     "(SELECT coalesce(max(seq), 0) + 1 FROM kv_member WHERE key = ?1), ?3, ?4) "
     "ON CONFLICT (key, member) DO UPDATE SET value = excluded.value, stamp = excluded.stamp"},
    {StatementId::SelectMemberStamp,
     "SELECT stamp FROM kv_member WHERE key = ?1 AND member = ?2 AND stamp IS NOT NULL"},
    {StatementId::SelectMemberTerms,
     "SELECT term FROM kv_search_term WHERE key = ?1 AND member = ?2 ORDER BY term"},
    {StatementId::DeleteTerm,
     "DELETE FROM kv_search_term WHERE key = ?1 AND term = ?2 AND member = ?3"},
};

constexpr bool idsAreIndexes() {
    for (std::size_t i = 0; i < std::size(kStatements); ++i)
        if (static_cast<std::size_t>(kStatements[i].id) != i)
            return false;
    return true;
}
static_assert(idsAreIndexes(), "statements must be listed in the order of their ids");

// Step i brings a file from layout version i to i + 1; the layout version is the count of steps.
// A step runs with the steps after it in one transaction, so a failing one changes nothing.
constexpr const char* kMigrations[] = {
    // Tables may already be there without a version: earlier builds created them one statement
    // at a time and wrote the version last.
    R"sql(
CREATE TABLE IF NOT EXISTS kv (
  key TEXT PRIMARY KEY NOT NULL,
  value TEXT,
  split INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS kv_member (
  key TEXT NOT NULL,
  member TEXT NOT NULL,
  seq INTEGER NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (key, member)
);
CREATE INDEX IF NOT EXISTS kv_member_order ON kv_member (key, seq);
)sql",
    // Values that members held before they were replaced, for the keys that keep them.
    R"sql(
CREATE TABLE kv_previous (
  key TEXT NOT NULL,
  member TEXT NOT NULL,
  seq INTEGER NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (key, member, seq)
);
)sql",
    // Search terms of members, with what a match shows and its rank, and the layout number the
    // terms of each key were built with.
    R"sql(
CREATE TABLE kv_search (
  key TEXT NOT NULL,
  member TEXT NOT NULL,
  rank INTEGER NOT NULL,
  summary TEXT NOT NULL,
  PRIMARY KEY (key, member)
);
CREATE INDEX kv_search_rank ON kv_search (key, rank);
CREATE TABLE kv_search_term (
  key TEXT NOT NULL,
  term TEXT NOT NULL,
  member TEXT NOT NULL,
  PRIMARY KEY (key, term, member)
) WITHOUT ROWID;
CREATE INDEX kv_search_term_member ON kv_search_term (key, member, term);
CREATE TABLE kv_search_layout (
  key TEXT PRIMARY KEY NOT NULL,
  layout INTEGER NOT NULL
);
)sql",
    // Where a rebuild of the terms of a key, made a few members at a time, has come to: the
    // layout number it builds, the order of the last member indexed and how many were.
    R"sql(
CREATE TABLE kv_search_rebuild (
  key TEXT PRIMARY KEY NOT NULL,
  layout INTEGER NOT NULL,
  after_seq INTEGER NOT NULL,
  done INTEGER NOT NULL
);
)sql",
    // A member's stamp (see setStampedMember), read without its value. Members written before
    // have none: adding the column rewrites no row, however large the file.
    R"sql(
ALTER TABLE kv_member ADD COLUMN stamp TEXT;
)sql",
};

static_assert(std::size(kMigrations) == sqliteSchema::kLayoutVersion,
              "the layout version is the count of migration steps");
static_assert(std::size(kStatements) == sqliteSchema::kStatementCount,
              "every statement id has its text");

} // namespace

const char* sqliteSchema::statementSql(StatementId id) {
    return kStatements[static_cast<std::size_t>(id)].sql;
}

int SqliteKeyValueStore::layoutVersion() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    const int version = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW)
        fail("user_version", sqlite3_extended_errcode(m_db));
    return version;
}

void SqliteKeyValueStore::migrate() {
    // A file written by a newer program may hold what this one cannot read back: refuse it
    // rather than overwrite.
    auto refuseUnknown = [](int version) {
        if (version < 0 || version > sqliteSchema::kLayoutVersion)
            throw StoreError("the store has layout version " + std::to_string(version) +
                                 ", unknown to this program (layout " +
                                 std::to_string(sqliteSchema::kLayoutVersion) +
                                 "); it is left untouched",
                             kStoreFromNewerProgram);
    };
    // Only a read when the file is up to date: another process may be opening it too.
    const int found = layoutVersion();
    if (found == sqliteSchema::kLayoutVersion)
        return;
    refuseUnknown(found);
    transaction([&] {
        // Read again under the write lock: another process may have migrated meanwhile.
        const int version = layoutVersion();
        if (version == sqliteSchema::kLayoutVersion)
            return;
        refuseUnknown(version);
        for (int step = version; step < sqliteSchema::kLayoutVersion; ++step)
            exec(kMigrations[step]);
        exec(("PRAGMA user_version = " + std::to_string(sqliteSchema::kLayoutVersion)).c_str());
    });
}

} // namespace ravelune::store
