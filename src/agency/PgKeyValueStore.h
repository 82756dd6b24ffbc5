#pragma once

#include "agency/AgencySettings.h"
#include "agency/PgConnection.h"
#include "agency/PgSchema.h"
#include "store/KeyValueStore.h"

#include <cstdint>
#include <set>
#include <type_traits>

namespace ravelune::agency {

// Who wrote a stored value, from which workstation, and when (ISO-8601 UTC with milliseconds).
struct SavedBy {
    std::string user;
    std::string workstation;
    std::string at;
    friend bool operator==(const SavedBy&, const SavedBy&) = default;
};

// The key-value store on the agency's PostgreSQL server, for the data several workstations
// share. It reads and writes as the SQLite store does (one member per row for the split keys, the
// kept values and the search terms beside them), in tables that only their owner changes: the
// program's role reads and writes rows, and a connection finding the tables at another layout
// version refuses to work on them (the owner brings them up to date with pgSchema::migrate).
//
// A transaction begins on the server with its first statement, so that a unit touching nothing
// here costs nothing; a member read inside a transaction is locked until its end, so that two
// workstations saving one case take turns and the second sees the first's version. Every call
// fails with an AgencyError (a StoreError) rather than wait past the settings' timeouts.
class PgKeyValueStore final : public store::KeyValueStore {
public:
    PgKeyValueStore(AgencySettings settings, std::set<std::string> splitKeys);
    ~PgKeyValueStore() override;
    PgKeyValueStore(const PgKeyValueStore&) = delete;
    PgKeyValueStore& operator=(const PgKeyValueStore&) = delete;

    // Connects and checks the tables' layout now rather than at the first call. Throws
    // AgencyError.
    void open();

    Connect otherConnection() override;
    bool contains(const std::string& key) override;
    std::optional<std::string> get(const std::string& key) override;
    void set(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    std::optional<std::string> getMember(const std::string& key,
                                         const std::string& member) override;
    void setMember(const std::string& key, const std::string& member,
                   const std::string& jsonValue) override;
    bool forEachMember(const std::string& key, const MemberVisitor& member) override;
    std::size_t memberCount(const std::string& key) override;
    void setObject(const std::string& key,
                   const std::function<bool(std::string& name, std::string& value)>& next) override;
    void transaction(const std::function<void()>& work) override;

    void addPreviousValue(const std::string& key, const std::string& member,
                          const std::string& jsonValue) override;
    std::vector<store::PreviousValue> previousValues(const std::string& key,
                                                     const std::string& member) override;
    void removePreviousValues(const std::string& key, const std::string& member,
                              const std::vector<std::int64_t>& seqs) override;

    void setMemberTerms(const std::string& key, const std::string& member,
                        const store::MemberTerms& terms) override;
    void clearTerms(const std::string& key) override;
    int termsLayout(const std::string& key) override;
    void setTermsLayout(const std::string& key, int layout) override;
    void beginTermsRebuild(const std::string& key, int layout) override;
    std::optional<store::TermsRebuildStep> rebuildTermsStep(const std::string& key, int layout,
                                                            const MemberTermsOf& termsOf,
                                                            int atMost) override;
    std::vector<store::MemberMatch> findMembers(const std::string& key,
                                                const std::vector<std::string>& prefixes,
                                                const std::string& exactMember, int limit) override;

    // Who wrote the member's stored value; none when it is absent.
    std::optional<SavedBy> savedBy(const std::string& key, const std::string& member);
    // Who wrote each of the member's kept values (by their place), newest first; a value kept
    // without a stored writer has an empty one.
    std::vector<std::pair<std::int64_t, SavedBy>> previousSavedBy(const std::string& key,
                                                                  const std::string& member);

    const AgencySettings& settings() const { return m_connection.settings(); }
    // Whether the connection is there: a call that lost it or gave up on it closes it.
    bool connected() const { return m_connection.isOpen(); }

private:
    enum class Head { Absent, Text, Split };

    static std::optional<std::string> parameter(const std::string& text) { return text; }
    template <typename Number, typename = std::enable_if_t<std::is_integral_v<Number>>>
    static std::optional<std::string> parameter(Number number) {
        return std::to_string(number);
    }
    // Runs the statement with the values, texts and whole numbers, as its parameters $1, $2…
    template <typename... Values> PgRows run(PgStatement id, const Values&... values) {
        return runWith(id, {parameter(values)...});
    }
    PgRows runWith(PgStatement id, const PgConnection::Parameters& values);
    void ensureReady();
    Head readHead(const std::string& key, std::string* text);
    void writeSplit(const std::string& key, const std::string& objectText);
    void upsertMember(const std::string& key, const std::string& member, const std::string& value);

    PgConnection m_connection;
    std::set<std::string> m_splitKeys;
    bool m_layoutChecked = false;
    int m_transactionDepth = 0;
    bool m_begun = false;
};

} // namespace ravelune::agency
