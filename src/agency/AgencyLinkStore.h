#pragma once

#include "agency/AgencySettings.h"
#include "store/ForwardingKeyValueStore.h"

#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

class QObject;

namespace ravelune::store {
class AgencyStatus;
}

namespace ravelune::agency {

class AgencyError;
class PgKeyValueStore;

// The agency's store as the interface thread uses it: it never connects there. The connection is
// made (and made again after the server went away) on a thread of its own, with the settings'
// full timeouts, and handed over once the server answered and its tables are at this program's
// layout. Meanwhile every call fails at once with an AgencyError, so that a save leaves its case
// in "error" with its edits in the list of open cases, retried until the server is back. The
// interface thread's statements are bounded more tightly than the settings' (kStatementBoundMs).
// `status` is told each change, for the window's banner.
class AgencyLinkStore final : public store::ForwardingKeyValueStore {
public:
    // The longest a statement may hold the interface thread before the connection is given up.
    static constexpr int kStatementBoundMs = 500;

    AgencyLinkStore(std::set<std::string> splitKeys, store::AgencyStatus& status);
    ~AgencyLinkStore() override;
    AgencyLinkStore(const AgencyLinkStore&) = delete;
    AgencyLinkStore& operator=(const AgencyLinkStore&) = delete;

    // Starts reaching the server (once; later calls are ignored).
    void start(AgencySettings settings);
    // The server cannot be reached with what this workstation has (no password, say): the
    // status says why, in French, and calls fail.
    void refuse(const QString& reason, const QString& detail = {});
    bool isUp() const;

    Connect otherConnection() override;
    // Without the server, a unit runs all the same: what it asks of the server fails on its own
    // (and the unit with it), while a unit of the workstation's keys only (the list of open
    // cases) is written.
    void transaction(const std::function<void()>& work) override;

protected:
    store::KeyValueStore* reading() override;
    void writing(const Write& work) override;

private:
    PgKeyValueStore& current();
    // Drops a connection that broke once no call stands on it, and starts making another.
    void settle();
    void settleLater();
    void startOpening();
    // On this object's thread: takes what the opening thread left.
    void takeOpened();

    std::set<std::string> m_splitKeys;
    store::AgencyStatus& m_status;
    std::optional<AgencySettings> m_settings;
    std::unique_ptr<PgKeyValueStore> m_store;
    int m_depth = 0;
    bool m_settlePosted = false;

    std::thread m_opening;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    // Left by the opening thread under the mutex.
    std::unique_ptr<PgKeyValueStore> m_opened;
    std::unique_ptr<AgencyError> m_failure;

    // Lives on the thread that made the store: what the opening thread posts goes there.
    QObject* m_context;
};

} // namespace ravelune::agency
