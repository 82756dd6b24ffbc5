#pragma once

// The program's tables on the agency's server: the statements the program runs on them and the
// steps that bring them up to date, which only the tables' owner runs.
#include <cstddef>
#include <string>

namespace ravelune::agency {

class PgConnection;

enum class PgStatement : int {
    SelectHead,
    UpsertTextHead,
    UpsertSplitHead,
    DeleteHead,
    DeleteMembers,
    SelectMembers,
    SelectHeadAndMember,
    UpsertMember,
    UpsertSplitMember,
    LockMember,
    LockKey,
    KeepPrevious,
    DeletePreviousAt,
    SelectPrevious,
    DeletePrevious,
    SelectMembersAfter,
    CountMembers,
    DeleteMemberTerms,
    SetMemberTerms,
    DeleteSearch,
    DeleteTerms,
    DeleteTermsLayout,
    SelectTermsLayout,
    UpsertTermsLayout,
    SelectRebuild,
    UpsertRebuild,
    DeleteRebuild,
    DeleteMemberSearch,
    SelectSavedBy,
    SelectPreviousSavedBy,
};

namespace pgSchema {

// The layout version this program reads and writes: the count of its migration steps.
inline constexpr int kLayoutVersion = 2;

// The channel the writes of members in a schema are announced on: its name follows this prefix.
inline constexpr char kSavesChannelPrefix[] = "ravelune_saves_";
std::string savesChannel(const std::string& schema);

const char* statementSql(PgStatement id);
// The name the statement is prepared under on a connection.
std::string statementName(PgStatement id);

// The statement finding the members that have a term for each of `prefixes` prefixes, greatest
// rank first. Parameters: $1 the key, $2 the limit, then $3 the only member looked at (when
// `onlyMember`), then for each prefix its first text and the text past every text beginning
// with it.
std::string findStatement(std::size_t prefixes, bool onlyMember);

// Whether the text may name a schema or a role: lower-case letters, digits and "_", a letter
// first, at most 48 characters (a channel name holds it after its prefix). Names are never quoted
// into a statement otherwise.
bool isPlainName(const std::string& name);

// Brings the tables up to date in one transaction, on a connection of their owner (who creates
// them the first time), and gives the program's role the right to read and write their rows and
// nothing more. Throws AgencyError, changing nothing, when the tables are newer than this program.
void migrate(PgConnection& owner, const std::string& programRole);

// The layout version of the tables, 0 when there are none.
int layoutVersion(PgConnection& connection);

} // namespace pgSchema

} // namespace ravelune::agency
