#pragma once

// The prepared statement of the SQLite store and the helpers every part of the store uses to
// bind, step and read it: one way to run a statement, with every failure a StoreError.
#include "store/SqliteKeyValueStore.h"
#include "store/StoreError.h"

#include <sqlite3.h>
#include <string>
#include <string_view>
#include <type_traits>

namespace ravelune::store {

namespace sqliteCodes {

inline bool isDamagedFile(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

inline bool isLocked(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Members read at once by a walk: no statement stays open while the caller works on them.
inline constexpr int kMembersPerPage = 256;

} // namespace sqliteCodes

class SqliteKeyValueStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            throw StoreError(std::string("prepare: ") + sqlite3_errmsg(db), rc);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, std::string_view text) {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    // The text must stay unchanged until the statement is stepped.
    void bindStatic(int index, std::string_view text) {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    void bind(int index, int value) { sqlite3_bind_int(m_stmt, index, value); }
    void bindInt64(int index, sqlite3_int64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    // Binds the values to the parameters ?1, ?2… in order: texts as text, `int` as int, other
    // integers as 64-bit integers.
    template <typename... Values> void bindAll(const Values&... values) {
        int index = 0;
        (bindValue(++index, values), ...);
    }
    // SQLITE_ROW or SQLITE_DONE; anything else throws (after a reset, so that no read snapshot
    // is kept open by a half-used statement).
    int step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(m_db);
            reset();
            throw StoreError(message, sqlite3_extended_errcode(m_db));
        }
        return rc;
    }
    bool stepRow() { return step() == SQLITE_ROW; }
    std::string column(int index) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return text ? std::string(text, sqlite3_column_bytes(m_stmt, index)) : std::string();
    }
    bool columnIsNull(int index) { return sqlite3_column_type(m_stmt, index) == SQLITE_NULL; }
    int columnInt(int index) { return sqlite3_column_int(m_stmt, index); }
    sqlite3_int64 columnInt64(int index) { return sqlite3_column_int64(m_stmt, index); }
    void reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // Ready to be stepped again with the same bindings.
    void rewind() { sqlite3_reset(m_stmt); }

private:
    template <typename Value> void bindValue(int index, const Value& value) {
        if constexpr (std::is_same_v<Value, int>)
            bind(index, value);
        else if constexpr (std::is_integral_v<Value>)
            bindInt64(index, static_cast<sqlite3_int64>(value));
        else
            bind(index, std::string_view(value));
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// A statement in use: bound when made, reset when leaving the scope that used it, so that no
// statement keeps a read snapshot or a binding beyond its use.
class SqliteKeyValueStore::InUse {
public:
    explicit InUse(Statement& statement) : m_statement(statement) {}
    ~InUse() { m_statement.reset(); }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

    Statement* operator->() { return &m_statement; }
    Statement& operator*() { return m_statement; }

private:
    Statement& m_statement;
};

template <typename... Values>
SqliteKeyValueStore::InUse SqliteKeyValueStore::use(StatementId id, const Values&... values) {
    Statement& st = statement(id);
    st.bindAll(values...);
    return InUse(st);
}

template <typename... Values>
void SqliteKeyValueStore::run(StatementId id, const Values&... values) {
    use(id, values...)->step();
}

} // namespace ravelune::store
