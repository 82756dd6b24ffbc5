#include "store/UserStore.h"

#include "store/Logging.h"
#include "store/PrivateFiles.h"
#include "store/StoreError.h"
#include "store/StoreHealth.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace ravelune::store {

using Access = SqliteKeyValueStore::Access;

UserStore::UserStore(const QString& path, std::set<std::string> splitKeys, StoreHealth& health,
                     int reopenEveryMs)
    : m_path(path), m_splitKeys(std::move(splitKeys)), m_health(health),
      m_reopenEveryMs(reopenEveryMs) {
    m_health.setPath(path);
    // Data kept by an earlier version may be readable by every local user: it is made the
    // owner's alone before anything else, whether or not it can be written now.
    makePrivateFolder(QFileInfo(path).absolutePath());
    for (const char* suffix : {"", "-wal", "-shm"})
        restrictToOwner(path + QLatin1String(suffix));
    openBest();
}

UserStore::~UserStore() = default;

std::optional<Access> UserStore::access() const {
    if (!m_store)
        return std::nullopt;
    return m_store->access();
}

void UserStore::openBest() {
    if (!openWritable())
        openReadable();
}

void UserStore::openReadable() {
    // Why writing is impossible, as the attempt to open for writing said.
    const StoreHealth::Problem problem = m_health.problem();
    const QString detail = m_health.detail();
    for (const Access access : {Access::ReadOnly, Access::Frozen}) {
        if (problem == StoreHealth::Problem::NewerProgram)
            break;
        try {
            m_store = std::make_unique<SqliteKeyValueStore>(m_path, m_splitKeys, access);
            qCWarning(lcStore).noquote() << "database opened for reading only:" << detail;
            return;
        } catch (const StoreError& error) {
            qCWarning(lcStore).noquote() << "database not readable either:" << error.what();
        }
    }
    if (problem != StoreHealth::Problem::NewerProgram)
        m_health.reportProblem(StoreHealth::Problem::Unavailable, detail);
}

bool UserStore::openWritable() {
    m_sinceReopen.start();
    try {
        auto store = std::make_unique<SqliteKeyValueStore>(m_path, m_splitKeys, Access::ReadWrite);
        m_health.setSetAsidePath(store->setAsidePath());
        // Kept once told: a later reopening finds nothing more to set aside.
        if (!store->setAsideJournalPath().isEmpty())
            m_health.setSetAsideJournalPath(store->setAsideJournalPath());
        m_store = std::move(store);
        return true;
    } catch (const StoreError& error) {
        qCWarning(lcStore).noquote() << "database not writable:" << error.what();
        m_health.reportFailure(error, StoreHealth::Problem::ReadOnly);
        return false;
    }
}

SqliteKeyValueStore& UserStore::writable() {
    if (m_store && m_store->access() == Access::ReadWrite)
        return *m_store;
    // Refusals of this kind are already told by the health object: they are not reported again.
    if (m_sinceReopen.isValid() && m_sinceReopen.elapsed() < m_reopenEveryMs)
        throw StoreError(m_health.detail().toStdString(), SQLITE_READONLY);
    // The reading connection is closed first: the writing one may have to set a damaged file
    // aside, which must not be open.
    m_store.reset();
    if (!openWritable()) {
        openReadable();
        throw StoreError(m_health.detail().toStdString(), SQLITE_READONLY);
    }
    return *m_store;
}

template <typename Write> void UserStore::write(const Write& work) {
    SqliteKeyValueStore& store = writable();
    // Only the outermost write reports: a nested one is part of the same unit.
    const bool outermost = m_writeDepth == 0;
    ++m_writeDepth;
    try {
        work(store);
    } catch (const StoreError& error) {
        --m_writeDepth;
        if (outermost)
            m_health.reportFailure(error);
        throw;
    } catch (...) {
        --m_writeDepth;
        throw;
    }
    --m_writeDepth;
    if (outermost)
        m_health.reportSuccess();
}

KeyValueStore::Connect UserStore::otherConnection() {
    if (!m_store)
        return {};
    return m_store->otherConnection();
}

bool UserStore::contains(const std::string& key) {
    return m_store && m_store->contains(key);
}

std::optional<std::string> UserStore::get(const std::string& key) {
    if (!m_store)
        return std::nullopt;
    return m_store->get(key);
}

void UserStore::set(const std::string& key, const std::string& value) {
    write([&](SqliteKeyValueStore& store) { store.set(key, value); });
}

void UserStore::remove(const std::string& key) {
    write([&](SqliteKeyValueStore& store) { store.remove(key); });
}

std::optional<std::string> UserStore::getMember(const std::string& key, const std::string& member) {
    if (!m_store)
        return std::nullopt;
    return m_store->getMember(key, member);
}

void UserStore::setMember(const std::string& key, const std::string& member,
                          const std::string& jsonValue) {
    write([&](SqliteKeyValueStore& store) { store.setMember(key, member, jsonValue); });
}

void UserStore::addPreviousValue(const std::string& key, const std::string& member,
                                 const std::string& jsonValue) {
    write([&](SqliteKeyValueStore& store) { store.addPreviousValue(key, member, jsonValue); });
}

std::vector<PreviousValue> UserStore::previousValues(const std::string& key,
                                                     const std::string& member) {
    if (!m_store)
        return {};
    return m_store->previousValues(key, member);
}

void UserStore::removePreviousValues(const std::string& key, const std::string& member,
                                     const std::vector<std::int64_t>& seqs) {
    write([&](SqliteKeyValueStore& store) { store.removePreviousValues(key, member, seqs); });
}

bool UserStore::forEachMember(const std::string& key, const MemberVisitor& member) {
    return m_store && m_store->forEachMember(key, member);
}

std::size_t UserStore::memberCount(const std::string& key) {
    return m_store ? m_store->memberCount(key) : 0;
}

void UserStore::setObject(const std::string& key,
                          const std::function<bool(std::string&, std::string&)>& next) {
    write([&](SqliteKeyValueStore& store) { store.setObject(key, next); });
}

void UserStore::transaction(const std::function<void()>& work) {
    write([&](SqliteKeyValueStore& store) { store.transaction(work); });
}

void UserStore::setMemberTerms(const std::string& key, const std::string& member,
                               const MemberTerms& terms) {
    write([&](SqliteKeyValueStore& store) { store.setMemberTerms(key, member, terms); });
}

void UserStore::clearTerms(const std::string& key) {
    write([&](SqliteKeyValueStore& store) { store.clearTerms(key); });
}

int UserStore::termsLayout(const std::string& key) {
    return m_store ? m_store->termsLayout(key) : 0;
}

void UserStore::setTermsLayout(const std::string& key, int layout) {
    write([&](SqliteKeyValueStore& store) { store.setTermsLayout(key, layout); });
}

void UserStore::rebuildTerms(const std::string& key, int layout, const MemberTermsOf& termsOf,
                             const std::function<void(double)>& written) {
    write([&](SqliteKeyValueStore& store) { store.rebuildTerms(key, layout, termsOf, written); });
}

void UserStore::beginTermsRebuild(const std::string& key, int layout) {
    write([&](SqliteKeyValueStore& store) { store.beginTermsRebuild(key, layout); });
}

std::optional<TermsRebuildStep> UserStore::rebuildTermsStep(const std::string& key, int layout,
                                                            const MemberTermsOf& termsOf,
                                                            int atMost) {
    std::optional<TermsRebuildStep> step;
    write([&](SqliteKeyValueStore& store) {
        step = store.rebuildTermsStep(key, layout, termsOf, atMost);
    });
    return step;
}

std::vector<MemberMatch> UserStore::findMembers(const std::string& key,
                                                const std::vector<std::string>& prefixes,
                                                const std::string& exactMember, int limit) {
    if (!m_store)
        return {};
    return m_store->findMembers(key, prefixes, exactMember, limit);
}

std::string UserStore::checkDamage(const std::function<bool()>& stop) {
    return m_store ? m_store->checkDamage(stop) : std::string();
}

std::size_t UserStore::forEachReadableMember(const std::string& key, const MemberVisitor& member) {
    return m_store ? m_store->forEachReadableMember(key, member) : 0;
}

} // namespace ravelune::store
