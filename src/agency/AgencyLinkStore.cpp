#include "agency/AgencyLinkStore.h"

#include "agency/AgencyError.h"
#include "agency/PgKeyValueStore.h"
#include "store/AgencyStatus.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <chrono>

namespace ravelune::agency {

namespace {

// Failures that say the server is not there (rather than there and refusing).
bool isAbsence(AgencyFailure failure) {
    switch (failure) {
    case AgencyFailure::Unreachable:
    case AgencyFailure::TimedOut:
    case AgencyFailure::ConnectionLost:
    case AgencyFailure::Waiting:
        return true;
    default:
        return false;
    }
}

// How often a server that refused the connection is tried again.
constexpr int kRefusedRetryMs = 30'000;

AgencyError downError() {
    return AgencyError(AgencyFailure::Unreachable, "no connection to the agency server yet");
}

} // namespace

AgencyLinkStore::AgencyLinkStore(std::set<std::string> splitKeys, store::AgencyStatus& status)
    : m_splitKeys(std::move(splitKeys)), m_status(status), m_context(new QObject) {}

AgencyLinkStore::~AgencyLinkStore() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // An attempt under way ends at most at the connection timeout.
    if (m_opening.joinable())
        m_opening.join();
    // With it go the hand-overs posted and not yet taken.
    delete m_context;
}

void AgencyLinkStore::start(AgencySettings settings) {
    if (m_settings)
        return;
    m_settings = std::move(settings);
    m_status.report(store::AgencyStatus::State::Connecting);
    startOpening();
}

void AgencyLinkStore::refuse(const QString& reason, const QString& detail) {
    m_status.report(store::AgencyStatus::State::Refused, reason, detail);
}

bool AgencyLinkStore::isUp() const {
    return m_store && m_store->connected();
}

void AgencyLinkStore::startOpening() {
    if (!m_settings || m_opening.joinable())
        return;
    AgencySettings settings = *m_settings;
    settings.statementTimeoutMs = std::min(settings.statementTimeoutMs, kStatementBoundMs);
    m_opening = std::thread([this, settings = std::move(settings)] {
        for (;;) {
            auto store = std::make_unique<PgKeyValueStore>(settings, m_splitKeys);
            std::unique_ptr<AgencyError> failure;
            try {
                store->open();
            } catch (const AgencyError& error) {
                failure = std::make_unique<AgencyError>(error);
                store.reset();
            }
            std::unique_lock lock(m_mutex);
            if (m_stop)
                return;
            // A server that is there and refuses (its certificate, the login, the tables' layout)
            // is not asked again every moment: that takes someone's action first.
            const int waitMs = failure && !isAbsence(failure->failure())
                                   ? std::max(settings.reconnectEveryMs, kRefusedRetryMs)
                                   : settings.reconnectEveryMs;
            m_opened = std::move(store);
            m_failure = std::move(failure);
            QMetaObject::invokeMethod(
                m_context, [this] { takeOpened(); }, Qt::QueuedConnection);
            if (m_opened)
                return;
            m_wake.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_stop; });
            if (m_stop)
                return;
        }
    });
}

void AgencyLinkStore::takeOpened() {
    std::unique_ptr<PgKeyValueStore> opened;
    std::unique_ptr<AgencyError> failure;
    {
        std::lock_guard lock(m_mutex);
        opened = std::move(m_opened);
        failure = std::move(m_failure);
    }
    if (failure) {
        if (isAbsence(failure->failure()))
            m_status.report(store::AgencyStatus::State::Unreachable, {},
                            QString::fromStdString(failure->detail()));
        else
            m_status.report(store::AgencyStatus::State::Refused, QString::fromUtf8(failure->what()),
                            QString::fromStdString(failure->detail()));
        return;
    }
    if (!opened)
        return;
    // The thread left its loop with this store: it has returned or is about to.
    m_opening.join();
    m_store = std::move(opened);
    m_status.report(store::AgencyStatus::State::Up);
}

PgKeyValueStore& AgencyLinkStore::current() {
    settleLater();
    if (m_depth == 0)
        settle();
    if (!m_store || !m_store->connected())
        throw downError();
    return *m_store;
}

void AgencyLinkStore::settle() {
    if (m_depth > 0 || !m_store || m_store->connected())
        return;
    // Every call on it fails from now on: a connection is made again away from this thread.
    m_store.reset();
    m_status.report(store::AgencyStatus::State::Unreachable);
    startOpening();
}

void AgencyLinkStore::settleLater() {
    // A read that broke the connection is told by the banner at once, not at the next call.
    if (m_settlePosted)
        return;
    m_settlePosted = true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_settlePosted = false;
            settle();
        },
        Qt::QueuedConnection);
}

store::KeyValueStore* AgencyLinkStore::reading() {
    return &current();
}

void AgencyLinkStore::writing(const Write& work) {
    PgKeyValueStore& store = current();
    ++m_depth;
    try {
        work(store);
    } catch (...) {
        --m_depth;
        settle();
        throw;
    }
    --m_depth;
    settle();
}

void AgencyLinkStore::transaction(const std::function<void()>& work) {
    if (m_depth == 0)
        settle();
    if (!m_store) {
        work();
        return;
    }
    ForwardingKeyValueStore::transaction(work);
}

store::KeyValueStore::Connect AgencyLinkStore::otherConnection() {
    if (!m_settings)
        return {};
    // A worker's connection is its own, made on its thread with the settings' full timeouts.
    return [settings = *m_settings, splitKeys = m_splitKeys] {
        return std::unique_ptr<store::KeyValueStore>(
            std::make_unique<PgKeyValueStore>(settings, splitKeys));
    };
}

} // namespace ravelune::agency
