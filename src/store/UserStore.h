#pragma once

#include "store/ForwardingKeyValueStore.h"
#include "store/SqliteKeyValueStore.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <set>

namespace ravelune::store {

class StoreHealth;

// The user's database file, usable whatever state it is in. Opens it for writing when it can,
// otherwise for reading only (a read-only file or medium, a full disk), otherwise not at all (the
// program then starts empty). While writes cannot reach the file every write fails — the edits
// stay in the window, in "error", and are retried — and each attempt first tries to open the file
// for writing again, so saving resumes by itself once space returns or the file is writable.
// Every outcome is told to the health object, which the window shows. Another connection is a
// plain one to the file, opened as this one is now; none when it is not open.
class UserStore final : public ForwardingKeyValueStore {
public:
    // `reopenEveryMs`: the shortest time between two attempts to open the file for writing.
    UserStore(const QString& path, std::set<std::string> splitKeys, StoreHealth& health,
              int reopenEveryMs = 1000);
    ~UserStore() override;
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // The file the store is over.
    const QString& path() const { return m_path; }

    // How the file is open now; none when it could not be opened at all.
    std::optional<SqliteKeyValueStore::Access> access() const;

private:
    KeyValueStore* reading() override;
    void writing(const Write& work) override;
    void openBest();
    bool openWritable();
    void openReadable();
    SqliteKeyValueStore& writable();

    QString m_path;
    std::set<std::string> m_splitKeys;
    StoreHealth& m_health;
    int m_reopenEveryMs;
    QElapsedTimer m_sinceReopen;
    std::unique_ptr<SqliteKeyValueStore> m_store;
    int m_writeDepth = 0;
};

} // namespace ravelune::store
