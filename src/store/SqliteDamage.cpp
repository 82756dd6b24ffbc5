// Checking the SQLite store for damage, and reading what a damaged store still holds.
#include "store/SqliteKeyValueStore.h"
#include "store/SqliteSchema.h"
#include "store/SqliteStatement.h"
#include "store/StoreError.h"

#include <cstdint>
#include <sqlite3.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ravelune::store {

using namespace sqliteCodes;

namespace {

// Virtual machine steps between two looks at whether a long check must stop; lines of damage
// the check reports at most.
constexpr int kCheckStepsPerLook = 100000;
constexpr int kDamageLinesAtMost = 20;

} // namespace

// An empty result means that no damage was found or that `stop` ended the check early; otherwise
// the reported lines come back joined by line breaks. An error that is neither damage nor the stop
// is thrown.
std::string SqliteKeyValueStore::checkDamage(const std::function<bool()>& stop) {
    // The handler belongs to the connection and keeps the address of the caller's `stop`: it must
    // be removed before this method returns, or later statements would call through a dangling
    // pointer. A non-zero answer makes the running step fail with SQLITE_INTERRUPT.
    sqlite3_progress_handler(
        m_db, kCheckStepsPerLook,
        [](void* stopping) {
            return (*static_cast<const std::function<bool()>*>(stopping))() ? 1 : 0;
        },
        const_cast<std::function<bool()>*>(&stop));
    const std::string sql = "PRAGMA quick_check(" + std::to_string(kDamageLinesAtMost) + ")";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr);
    std::vector<std::string> lines;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            lines.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    // Read before the statement is finalized, as later calls on the connection may replace its
    // error.
    const int code = sqlite3_extended_errcode(m_db);
    const std::string message = sqlite3_errmsg(m_db);
    sqlite3_finalize(st);
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    if (rc == SQLITE_DONE) {
        if (lines.size() == 1 && lines.front() == "ok")
            return {};
        std::string found;
        for (const std::string& line : lines)
            found += (found.empty() ? "" : "\n") + line;
        return found;
    }
    // A file too damaged for the check to run is damaged all the same.
    if (isDamagedFile(code))
        return message;
    // The low byte of an extended code is its primary code: 266 (SQLITE_IOERR_READ) gives 10, not
    // the 9 of SQLITE_INTERRUPT, and is thrown.
    if ((code & 0xff) != SQLITE_INTERRUPT)
        throw StoreError("quick_check: " + message, code);
    return {};
}

// Returns a position to read on from, not the row found: walkReadableRows then asks for rowids
// greater than it. Jumps are measured from `after` itself: for 500 the queries look past 501, 502,
// 504, 508, until one is answered. Rows jumped over are left to readIndexedMembers.
std::optional<std::int64_t> SqliteKeyValueStore::firstReadableRowAfter(std::int64_t after) {
    // Past a damaged page, by ever longer jumps: each look lands on a page further on.
    Statement st(m_db, "SELECT rowid FROM kv_member NOT INDEXED WHERE rowid > ?1 ORDER BY rowid "
                       "LIMIT 1");
    for (int shift = 0; shift < 62; ++shift) {
        const std::int64_t jump = std::int64_t(1) << shift;
        // Tested by subtraction, since the sum itself could overflow.
        if (after > INT64_MAX - jump)
            break;
        st.reset();
        st.bindInt64(1, after + jump);
        try {
            if (st.step() != SQLITE_ROW)
                return std::nullopt;
            return after + jump;
        } catch (const StoreError& error) {
            if (!isDamagedFile(error.code()))
                throw;
        }
    }
    return std::nullopt;
}

// Returns how many members were found by name but could not be read; 1 also stands for a whole
// value whose head is unreadable. For a split key the walk of the table comes first and notes its
// names in `seen`, so that the pass over the index does not visit them again.
std::size_t SqliteKeyValueStore::forEachReadableMember(const std::string& key,
                                                       const MemberVisitor& member) {
    try {
        if (readHead(key, nullptr) != Head::Split) {
            forEachMember(key, member);
            return 0;
        }
    } catch (const StoreError& error) {
        if (!isDamagedFile(error.code()))
            throw;
        // The head is unreadable: a split key's members are looked for all the same.
        if (!m_splitKeys.count(key))
            return 1;
    }
    std::unordered_set<std::string> seen;
    walkReadableRows(key, [&](std::string name, const std::string& value) {
        member(name, value);
        seen.insert(std::move(name));
    });
    return readIndexedMembers(key, seen, member);
}

void SqliteKeyValueStore::walkReadableRows(
    const std::string& key, const std::function<void(std::string, const std::string&)>& row) {
    // The table in its own order, each damaged page skipped.
    Statement rows(m_db, "SELECT rowid, member, value FROM kv_member NOT INDEXED "
                         "WHERE rowid > ?1 AND key = ?2 ORDER BY rowid LIMIT ?3");
    std::vector<std::pair<std::string, std::string>> page;
    std::optional<std::int64_t> after = 0;
    while (after) {
        page.clear();
        rows.reset();
        rows.bindAll(*after, key, kMembersPerPage);
        bool ended = false;
        try {
            int read = 0;
            while (rows.stepRow()) {
                after = rows.columnInt64(0);
                page.emplace_back(rows.column(1), rows.column(2));
                ++read;
            }
            // Fewer rows than the limit means the table is finished. A last page that is exactly
            // full costs one more query, which finds nothing.
            ended = read < kMembersPerPage;
        } catch (const StoreError& error) {
            if (!isDamagedFile(error.code()))
                throw;
            // `after` is the last rowid read before the failure: if rows 1 to 3 were read, the
            // search goes on from 3. Those three stay in `page` and are still handed over below.
            after = firstReadableRowAfter(*after);
        }
        // Called outside the try block, so that a StoreError thrown by the visitor is not taken
        // for a damaged page.
        for (auto& [name, value] : page)
            row(std::move(name), value);
        if (ended)
            break;
    }
}

std::size_t SqliteKeyValueStore::readIndexedMembers(const std::string& key,
                                                    const std::unordered_set<std::string>& seen,
                                                    const MemberVisitor& member) {
    // The members the key's index names that the table walk did not reach, one by one.
    std::size_t unreadable = 0;
    Statement names(m_db, "SELECT member FROM kv_member WHERE key = ?1 AND member > ?2 "
                          "ORDER BY member LIMIT ?3");
    std::string last;
    std::vector<std::string> missing;
    for (bool more = true; more;) {
        missing.clear();
        names.reset();
        names.bindAll(key, last, kMembersPerPage);
        int read = 0;
        try {
            while (names.stepRow()) {
                // Moved on for names already seen too, as the next page starts after it.
                last = names.column(0);
                ++read;
                if (!seen.count(last))
                    missing.push_back(last);
            }
            more = read == kMembersPerPage;
        } catch (const StoreError& error) {
            if (!isDamagedFile(error.code()))
                throw;
            // With the index itself damaged, the names gathered so far are still tried, but those
            // after the failure are neither visited nor counted.
            more = false;
        }
        for (const std::string& name : missing) {
            try {
                auto st = use(StatementId::SelectMember, key, name);
                if (st->stepRow())
                    member(name, st->column(0));
            } catch (const StoreError& error) {
                if (!isDamagedFile(error.code()))
                    throw;
                ++unreadable;
            }
        }
    }
    return unreadable;
}

} // namespace ravelune::store
