#pragma once

#include "store/KeyValueStore.h"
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
// Every outcome is told to the health object, which the window shows.
class UserStore final : public KeyValueStore {
public:
    // `reopenEveryMs`: the shortest time between two attempts to open the file for writing.
    UserStore(const QString& path, std::set<std::string> splitKeys, StoreHealth& health,
              int reopenEveryMs = 1000);
    ~UserStore() override;
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // A plain connection to the file, opened as this one is now; none when it is not open.
    Connect otherConnection() override;
    bool contains(const std::string& key) override;
    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    std::optional<std::string> getMember(const std::string& key,
                                         const std::string& member) override;
    void setMember(const std::string& key, const std::string& member,
                   const std::string& jsonValue) override;
    void addPreviousValue(const std::string& key, const std::string& member,
                          const std::string& jsonValue) override;
    std::vector<PreviousValue> previousValues(const std::string& key,
                                              const std::string& member) override;
    void removePreviousValues(const std::string& key, const std::string& member,
                              const std::vector<std::int64_t>& seqs) override;
    bool forEachMember(const std::string& key, const MemberVisitor& member) override;
    std::size_t memberCount(const std::string& key) override;
    void setObject(const std::string& key,
                   const std::function<bool(std::string& name, std::string& value)>& next) override;
    void transaction(const std::function<void()>& work) override;
    void setMemberTerms(const std::string& key, const std::string& member,
                        const MemberTerms& terms) override;
    void clearTerms(const std::string& key) override;
    int termsLayout(const std::string& key) override;
    void setTermsLayout(const std::string& key, int layout) override;
    void rebuildTerms(const std::string& key, int layout, const MemberTermsOf& termsOf,
                      const std::function<void(double share)>& written) override;
    void beginTermsRebuild(const std::string& key, int layout) override;
    std::optional<TermsRebuildStep> rebuildTermsStep(const std::string& key, int layout,
                                                     const MemberTermsOf& termsOf,
                                                     int atMost) override;
    std::vector<MemberMatch> findMembers(const std::string& key,
                                         const std::vector<std::string>& prefixes,
                                         const std::string& exactMember, int limit) override;
    std::string checkDamage(const std::function<bool()>& stop) override;
    std::size_t forEachReadableMember(const std::string& key, const MemberVisitor& member) override;
    // The file the store is over.
    const QString& path() const { return m_path; }

    // How the file is open now; none when it could not be opened at all.
    std::optional<SqliteKeyValueStore::Access> access() const;

private:
    void openBest();
    bool openWritable();
    void openReadable();
    SqliteKeyValueStore& writable();
    template <typename Write> void write(const Write& work);

    QString m_path;
    std::set<std::string> m_splitKeys;
    StoreHealth& m_health;
    int m_reopenEveryMs;
    QElapsedTimer m_sinceReopen;
    std::unique_ptr<SqliteKeyValueStore> m_store;
    int m_writeDepth = 0;
};

} // namespace ravelune::store
