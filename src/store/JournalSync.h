#pragma once

#include "store/WalSeal.h"

#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace ravelune::store {

class TimerScheduler;

// Puts the commits of the interface's connection on the disk away from the interface thread.
//
// That connection commits without waiting for the disk: a commit is handed to the system when it
// returns, so it survives a crash of the program at once. This object then, on a thread of its
// own, syncs the journal at most kDelayMs after a commit (every commit before the sync is then on
// the disk and survives a power cut), checkpoints it into the database once it holds
// kCheckpointFrames frames, and writes down the journal's salts in its seal when the journal
// restarted (see WalSeal). A commit is therefore on the disk at most kDelayMs plus the time the
// disk takes for one sync after it; the interface thread never waits for either.
class JournalSync final {
    Q_DISABLE_COPY_MOVE(JournalSync)

public:
    static constexpr int kDelayMs = 200;
    static constexpr int kCheckpointFrames = 1000;
    // Past this many frames the committing thread waits for a sync and its checkpoint: writes
    // that never pause (a bulk fill) would otherwise outrun every checkpoint and grow the
    // journal without end. A broker's edits never come near it.
    static constexpr int kWaitFrames = 8 * kCheckpointFrames;

    // `timers`: where the delay is counted (a test's manual timers); none: the sync thread
    // counts it with the system's clock.
    explicit JournalSync(QString databasePath, TimerScheduler* timers = nullptr);
    // Syncs what is not yet synced, then stops its thread.
    ~JournalSync();

    // Told after each commit, on the committing connection's thread: how many frames the journal
    // holds and the salts of its header (none when unreadable). Waits for the sync past
    // kWaitFrames only.
    void noteCommit(int frames, std::optional<WalSalts> salts);
    // The salts the seal names already (written at opening).
    void noteSealed(std::optional<WalSalts> salts);

    // Waits until no sync is due or running (a test's check, after its timers fired).
    void waitIdle();
    int syncsDone() const;
    int checkpointsDone() const;

private:
    void run();
    void syncNow(int frames, std::optional<WalSalts> seal);
    void wake();

    const QString m_path;
    TimerScheduler* m_timers;
    quint64 m_timer = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // A commit not yet synced, and since when (the system clock's delay).
    bool m_unsynced = false;
    std::chrono::steady_clock::time_point m_unsyncedSince;
    // The delay is over: the sync thread takes it.
    bool m_due = false;
    bool m_running = false;
    bool m_stop = false;
    int m_frames = 0;
    std::optional<WalSalts> m_salts;
    std::optional<WalSalts> m_sealed;
    int m_syncs = 0;
    int m_checkpoints = 0;
    std::thread m_thread;
};

} // namespace ravelune::store
