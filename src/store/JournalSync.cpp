#include "store/JournalSync.h"

#include "store/Logging.h"
#include "store/TimerScheduler.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ravelune::store {

namespace {

// Asks the system to put what it holds of the file on the disk; false when it could not.
bool syncFile(const QString& path, bool folder = false) {
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
#ifdef Q_OS_DARWIN
    const bool synced = ::fcntl(fd, F_FULLFSYNC) == 0 || ::fsync(fd) == 0;
#else
    const bool synced = (folder ? ::fsync(fd) : ::fdatasync(fd)) == 0;
#endif
    ::close(fd);
    return synced;
#elif defined(Q_OS_WIN)
    if (folder)
        return true; // a folder's entries are the file system's own business there
    const HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool synced = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    return synced;
#else
    Q_UNUSED(path);
    Q_UNUSED(folder);
    return false;
#endif
}

// Copies the journal's frames into the database without waiting for anyone: a reader's older
// snapshot only leaves the frames it needs for the next time.
bool checkpoint(const QString& databasePath) {
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(databasePath);
    bool done = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    // A connection finds the journal at its first read: a checkpoint before it does nothing.
    done = done && sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                                nullptr) == SQLITE_OK;
    // The connection's default (full) sync: the journal is synced before it is copied, the
    // database after.
    done = done && sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                             nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return done;
}

} // namespace

JournalSync::JournalSync(QString databasePath, TimerScheduler* timers)
    : m_path(std::move(databasePath)), m_timers(timers), m_thread([this] { run(); }) {}

JournalSync::~JournalSync() {
    if (m_timers && m_timer)
        m_timers->cancel(m_timer);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_due = m_due || m_unsynced;
    }
    m_changed.notify_all();
    m_thread.join();
}

void JournalSync::noteCommit(int frames, std::optional<WalSalts> salts) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_frames = frames;
        if (salts)
            m_salts = salts;
        if (!m_unsynced)
            m_unsyncedSince = std::chrono::steady_clock::now();
        m_unsynced = true;
    }
    if (frames >= kWaitFrames) {
        wake();
        waitIdle();
        return;
    }
    if (!m_timers) {
        m_changed.notify_all();
        return;
    }
    // Commits made while the delay runs are covered by the sync that ends it.
    if (m_timer == 0)
        m_timer = m_timers->start(kDelayMs, [this] {
            m_timer = 0;
            wake();
        });
}

void JournalSync::noteSealed(std::optional<WalSalts> salts) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_sealed = salts;
}

void JournalSync::wake() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_due = true;
    }
    m_changed.notify_all();
}

void JournalSync::waitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_due && !m_running; });
}

int JournalSync::syncsDone() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_syncs;
}

int JournalSync::checkpointsDone() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_checkpoints;
}

void JournalSync::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || m_due || (!m_timers && m_unsynced); });
        if (!m_due && !m_stop) {
            // Counted here when no timers were given: commits keep coming meanwhile, the sync
            // covers them all.
            const auto due = m_unsyncedSince + std::chrono::milliseconds(kDelayMs);
            m_changed.wait_until(lock, due, [this] { return m_stop; });
            m_due = true;
        }
        if (!m_due) {
            if (m_stop)
                return;
            continue;
        }
        const int frames = m_frames;
        const std::optional<WalSalts> seal =
            m_salts && m_salts != m_sealed ? m_salts : std::nullopt;
        m_due = false;
        m_unsynced = false;
        m_running = true;
        lock.unlock();
        syncNow(frames, seal);
        lock.lock();
        m_running = false;
        if (seal)
            m_sealed = seal;
        m_changed.notify_all();
        if (m_stop && !m_unsynced)
            return;
        if (m_stop)
            m_due = true;
    }
}

void JournalSync::syncNow(int frames, std::optional<WalSalts> seal) {
    // The seal first: a journal on the disk must be one the next opening takes as the file's.
    // The salts are read again now: a worker's connection may have restarted the journal since
    // the commit that noted them, and sealed it itself.
    if (seal) {
        QFile wal(walPath(m_path));
        if (wal.open(QIODevice::ReadOnly))
            if (const std::optional<WalSalts> now = walSaltsOfHeader(wal.read(kWalHeadBytes)))
                seal = now;
        if (!writeWalSeal(m_path, WalSeal{false, *seal}))
            qCWarning(lcStore) << "the journal's seal could not be written";
    }
    const bool synced = syncFile(walPath(m_path));
    // The journal's name in its folder, once: a new journal is otherwise only in the system's
    // memory until the system writes the folder.
    if (synced && m_syncs == 0)
        syncFile(QFileInfo(m_path).absolutePath(), true);
    if (!synced && QFile::exists(walPath(m_path)))
        qCWarning(lcStore) << "the journal could not be synced";
    const bool checkpointed = frames >= kCheckpointFrames && checkpoint(m_path);
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_syncs;
    if (checkpointed)
        ++m_checkpoints;
}

} // namespace ravelune::store
