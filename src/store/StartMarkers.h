#pragma once

#include <QString>
#include <QtGlobal>

namespace ravelune::store {

class Clock;

// One small file per start of the interface, in the user's data folder: written before the
// stored open cases are reopened, removed once the window has painted its first frame. A marker
// still there at a later start names a start that never got that far (a crash, a kill, a
// hang), so that the next one does not reopen the same cases blindly.
//
// Markers are kept per process: a second window starting at the same moment leaves its own,
// which is not taken for a failure while that process lives and is still young.
class StartMarkers final {
    Q_DISABLE_COPY_MOVE(StartMarkers)

public:
    // A start still without its first frame after this long is taken as failed (hung), even
    // though its process lives on.
    static constexpr qint64 kHungAfterMs = 120'000;

    // Markers in `folder` (made when missing), dated by `clock`, this process being `pid`.
    StartMarkers(QString folder, const Clock& clock, qint64 pid);
    // <application data>/fr.velmar.ostrel/starts, beside the user's database.
    static QString userFolder();

    // Called as the interface starts, before the stored open cases: whether an earlier start of
    // this user failed before its first frame; then this start's own marker is written. The
    // markers of failed starts are taken away, so that each failure is told at one start only.
    // A marker that cannot be written leaves this start unguarded, as before markers existed.
    bool begin();
    // The marker again, before something as risky as the restore (a case reopened by hand).
    void arm();
    // The window painted: this start's marker goes.
    void finish();
    // Whether this process's marker is on disk.
    bool isArmed() const { return m_armed; }

    // Where the marker of the start of process `pid` is kept.
    QString markerPath(qint64 pid) const;

private:
    bool failedElsewhere(const QString& path, qint64 pid, qint64 nowMs) const;

    QString m_folder;
    const Clock& m_clock;
    qint64 m_pid;
    bool m_armed = false;
};

// Whether a process of this number is running on this machine.
bool processIsRunning(qint64 pid);

} // namespace ravelune::store
