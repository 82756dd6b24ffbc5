#pragma once

// The table layout of the SQLite store: its prepared statements and the steps that bring an
// older file up to date.
#include "store/SqliteKeyValueStore.h"

#include <cstddef>

namespace ravelune::store {

enum class SqliteKeyValueStore::StatementId : int {
    SelectHead,
    UpsertTextHead,
    UpsertSplitHead,
    DeleteHead,
    DeleteMembers,
    SelectMembers,
    SelectMember,
    UpsertMember,
    KeepPrevious,
    DeletePreviousAt,
    SelectPrevious,
    DeletePrevious,
    SelectMembersAfter,
    CountMembers,
    InsertMemberAt,
    UpsertSearch,
    DeleteMemberTerms,
    InsertTerm,
    DeleteSearch,
    DeleteTerms,
    DeleteTermsLayout,
    SelectTermsLayout,
    UpsertTermsLayout,
    CountTermsFrom,
    AppendTerm,
    EstimateSearchRows,
    SelectRebuild,
    UpsertRebuild,
    DeleteRebuild,
    DeleteMemberSearch,
    UpsertStampedMember,
    SelectMemberStamp,
    SelectMemberTerms,
    DeleteTerm,
};

namespace sqliteSchema {

inline constexpr std::size_t kStatementCount =
    static_cast<std::size_t>(SqliteKeyValueStore::StatementId::DeleteTerm) + 1;
// The text of a statement, prepared once per connection on first use.
const char* statementSql(SqliteKeyValueStore::StatementId id);

// The version of the table layout this program writes: the count of its migration steps.
inline constexpr int kLayoutVersion = 5;

// The secondary indexes of the search tables, as the layout has them. A rebuild of all the terms
// of a key drops them and creates them again at the end: one sort of all the rows instead of a
// tree insertion for each.
inline constexpr char kDropSearchIndexes[] = "DROP INDEX IF EXISTS kv_search_rank;"
                                             "DROP INDEX IF EXISTS kv_search_term_member;";
inline constexpr char kCreateSearchIndexes[] =
    "CREATE INDEX kv_search_rank ON kv_search (key, rank);"
    "CREATE INDEX kv_search_term_member ON kv_search_term (key, member, term);";

} // namespace sqliteSchema

} // namespace ravelune::store
