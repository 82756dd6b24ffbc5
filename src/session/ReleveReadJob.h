#pragma once

#include "session/ReleveLu.h"
#include "store/TimerScheduler.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <optional>

namespace ravelune::store {

// Why a reading gave no statement, each told in French (releveReadFailureText).
enum class ReleveReadFailure {
    NotFound,    // the reader command is not beside the program
    StartFailed, // it is there but did not start
    Timeout,     // it ran past its time limit and was stopped
    OutOfMemory, // it needed more memory than it is allowed
    Crashed,     // it stopped abnormally
    TooMuchOutput,
    Unreadable, // it printed nothing that reads as a statement
};
QString releveReadFailureText(ReleveReadFailure failure);

// Reads one statement with the reader command, in a process of its own: the file comes from
// outside and may be hostile (malformed, huge, made to crash a parser), so nothing of it is
// parsed in the window's process. The process runs under a time limit and, on Linux, a memory
// limit; the window never waits for it: it hears of progress and of the end by signals.
class ReleveReadJob final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReleveReadJob)

public:
    static constexpr int kTimeoutMs = 60'000;
    // The reader's address space at its largest: 250 MB for a text PDF, 345 MB for a scanned
    // page or a photo (195 MB resident), 675 MB for a scan of 12 pages, the most it recognises
    // (each page's picture is kept for the crops). A gigabyte leaves room above all of them;
    // what a hostile file would need beyond is refused.
    static constexpr qint64 kMemoryLimitBytes = qint64(1) << 30;
    // Pictures of the page around each value included, a statement is a few megabytes at most.
    static constexpr qint64 kMaxOutputBytes = qint64(64) << 20;

    struct Options {
        QString program; // empty: the reader beside the program's executable
        int timeoutMs = kTimeoutMs;
        qint64 memoryLimitBytes = kMemoryLimitBytes; // 0: none
        qint64 maxOutputBytes = kMaxOutputBytes;
    };

    // "ravelune-releve" in the folder of the running executable.
    static QString defaultProgram();

    ReleveReadJob(TimerScheduler& timers, Options options, QObject* parent = nullptr);
    ~ReleveReadJob() override;

    // Starts reading the file; a job reads one file at a time (nothing while one runs). A reader
    // that is missing is reported before this returns.
    void start(const QString& file);
    // Stops the reading; `cancelled` follows once the process has ended.
    void cancel();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // The reader told where it stands: page `page` of `pages`.
    void progressed(int page, int pages);
    // The reading ended: the statement read, or `ok` false with the French reason.
    void finished(const store::ReleveLu& releve);
    void cancelled();

private:
    void readOutput();
    void readErrors();
    void stop(ReleveReadFailure failure);
    void ended(int exitCode, QProcess::ExitStatus status);
    void fail(ReleveReadFailure failure);
    void finishWith(ReleveLu releve);
    bool saidOutOfMemory() const;
    void cancelTimer();

    TimerScheduler& m_timers;
    Options m_options;
    QProcess* m_process = nullptr;
    QString m_file;
    QByteArray m_output;
    QByteArray m_errors;
    QByteArray m_errorLine;
    std::optional<ReleveReadFailure> m_stoppedFor;
    TimerScheduler::TimerId m_timer = 0;
    bool m_running = false;
    bool m_cancelling = false;
};

} // namespace ravelune::store
