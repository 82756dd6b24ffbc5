#pragma once

#include "store/KeyValueStore.h"

#include <QString>
#include <memory>
#include <set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ravelune::store {

// The key-value store in one SQLite file.
//
// WAL journal: a write that returned survives a killed process, and the file is never left
// damaged, even by a power cut.
// Several processes may share the file (a second window): writes wait up to 5 s for each other.
// Keys listed as "split" keep an object value one member per row (with an order column), so
// member reads and writes cost the same whatever the size of the object.
// The file carries the version of its table layout: an older file is brought up to date when
// opened, in one transaction; a file from a newer program is refused, never overwritten.
class SqliteKeyValueStore : public KeyValueStore {
public:
    // Opens or creates the database. A file that is not a usable database is moved aside next to
    // itself and a new one is started. Throws StoreError when no database can be opened at all,
    // when the file is newer than this program or when bringing it up to date failed.
    explicit SqliteKeyValueStore(const QString& path, std::set<std::string> splitKeys = {});
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    bool contains(const std::string& key) override;
    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    std::optional<std::string> getMember(const std::string& key,
                                         const std::string& member) override;
    void setMember(const std::string& key, const std::string& member,
                   const std::string& jsonValue) override;
    void transaction(const std::function<void()>& work) override;

    const QString& path() const { return m_path; }
    // Where a damaged file was moved at opening; empty when none was.
    const QString& setAsidePath() const { return m_setAsidePath; }

    // Ids of the prepared statements, listed with their text in the source file.
    enum class StatementId : int;

private:
    class Statement;
    enum class Head { Absent, Text, Split };

    void open();
    void openOrThrow();
    void close();
    void migrate();
    int layoutVersion();
    void exec(const char* sql);
    Statement& statement(StatementId id);
    Head readHead(const std::string& key, std::string* text);
    void writeSplit(const std::string& key, const std::string& objectText);
    void upsertMember(const std::string& key, const std::string& member, const std::string& value);
    [[noreturn]] void fail(const char* what, int code);

    QString m_path;
    QString m_setAsidePath;
    std::set<std::string> m_splitKeys;
    sqlite3* m_db = nullptr;
    std::vector<std::unique_ptr<Statement>> m_statements;
    int m_transactionDepth = 0;
};

} // namespace ravelune::store
