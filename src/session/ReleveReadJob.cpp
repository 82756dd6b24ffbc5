/*
 * Runs the reader as a child process and turns the ways it can end into signals. start() arms the
 * timer and launches it, readOutput and readErrors gather what it prints, and ended() decides the
 * outcome once it has exited. While the process runs, stop() and cancel() note why and kill it,
 * leaving the report to ended(). Results and failures alike leave through finishWith, which clears
 * m_running.
 */
#include "session/ReleveReadJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <sys/resource.h>
#endif
#include <csignal>
#include <utility>

namespace ravelune::store {

namespace {

// What the reader says on its error stream is kept for the diagnosis of an abnormal end only.
constexpr qsizetype kMaxErrorBytes = 16 * 1024;
// Processor time beyond the time limit before the system stops a reader nobody waits for.
constexpr int kCpuMarginSeconds = 5;

} // namespace

QString releveReadFailureText(ReleveReadFailure failure) {
    switch (failure) {
    case ReleveReadFailure::NotFound:
        return QStringLiteral("lecteur de relevés introuvable : ravelune-releve n'est pas installé "
                              "avec le programme");
    case ReleveReadFailure::StartFailed:
        return QStringLiteral("le lecteur de relevés n'a pas pu démarrer");
    case ReleveReadFailure::Timeout:
        return QStringLiteral("lecture du relevé interrompue : délai dépassé");
    case ReleveReadFailure::OutOfMemory:
        return QStringLiteral("lecture du relevé interrompue : mémoire insuffisante pour ce "
                              "document");
    case ReleveReadFailure::Crashed:
        return QStringLiteral("le lecteur de relevés s'est arrêté sur ce fichier");
    case ReleveReadFailure::TooMuchOutput:
        return QStringLiteral("lecture du relevé interrompue : réponse du lecteur trop longue");
    case ReleveReadFailure::Unreadable:
        return QStringLiteral("réponse du lecteur de relevés illisible");
    }
    return {};
}

QString ReleveReadJob::defaultProgram() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("ravelune-releve.exe");
#else
    const QString name = QStringLiteral("ravelune-releve");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

ReleveReadJob::ReleveReadJob(TimerScheduler& timers, Options options, QObject* parent)
    : QObject(parent), m_timers(timers), m_options(std::move(options)) {}

// Disconnecting before the kill keeps ended() from running and emitting while the job is being
// destroyed. The wait blocks for a second at most.
ReleveReadJob::~ReleveReadJob() {
    cancelTimer();
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void ReleveReadJob::start(const QString& file) {
    if (m_running)
        return;
    const QString program = m_options.program.isEmpty() ? defaultProgram() : m_options.program;
    m_file = file;
    m_output.clear();
    m_errors.clear();
    m_errorLine.clear();
    m_stoppedFor.reset();
    m_cancelling = false;
    m_running = true;
    // Tells a missing program apart from one that fails to launch. `finished` is then emitted
    // inside start(), so receivers must be connected before the call.
    if (!QFileInfo(program).isExecutable()) {
        fail(ReleveReadFailure::NotFound);
        return;
    }
    delete m_process;
    m_process = new QProcess(this);
    m_process->setProgram(program);
    // An absolute path never reads as an option, whatever the file is called.
    m_process->setArguments({QStringLiteral("--details"), QFileInfo(file).absoluteFilePath()});
#ifdef Q_OS_LINUX
    // Copied into locals so that the modifier captures plain values and not the job. With the
    // default limit of 60 000 ms, `seconds` below is 60 + 5 = 65.
    const qint64 memory = m_options.memoryLimitBytes;
    // A reader left behind by a window that went away must not run on: it dies with the window,
    // and its processor time is bounded as its time is.
    const rlim_t seconds = static_cast<rlim_t>(m_options.timeoutMs / 1000 + kCpuMarginSeconds);
    // Runs in the child between fork and exec: only async-signal-safe calls.
    m_process->setChildProcessModifier([memory, seconds] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit cpu{seconds, seconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        if (memory > 0) {
            const rlimit bound{static_cast<rlim_t>(memory), static_cast<rlim_t>(memory)};
            ::setrlimit(RLIMIT_AS, &bound);
        }
    });
#endif
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ReleveReadJob::readOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &ReleveReadJob::readErrors);
    connect(m_process, &QProcess::finished, this, &ReleveReadJob::ended);
    // Qt emits no `finished` for a process that failed to start, so that is reported here; a crash
    // is followed by `finished` and left to ended().
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && m_running && !m_cancelling)
            fail(ReleveReadFailure::StartFailed);
    });
    // Armed before the launch, so that a failure reported from within QProcess::start finds the
    // timer and cancels it. The id is zeroed when it fires, as stop() would otherwise cancel a
    // spent timer.
    m_timer = m_timers.start(m_options.timeoutMs, [this] {
        m_timer = 0;
        stop(ReleveReadFailure::Timeout);
    });
    m_process->start(QIODevice::ReadWrite);
}

void ReleveReadJob::cancel() {
    if (!m_running)
        return;
    m_cancelling = true;
    cancelTimer();
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        return;
    }
    m_running = false;
    Q_EMIT cancelled();
}

void ReleveReadJob::readOutput() {
    m_output += m_process->readAllStandardOutput();
    if (m_output.size() > m_options.maxOutputBytes)
        stop(ReleveReadFailure::TooMuchOutput);
}

// Progress is taken from whole lines: "Page 3 / 12" emits progressed(3, 12), while "page 13/12"
// and "page 1/0" are dropped.
void ReleveReadJob::readErrors() {
    static const QRegularExpression page(QStringLiteral("page\\s+(\\d+)\\s*/\\s*(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QByteArray chunk = m_process->readAllStandardError();
    m_errors += chunk;
    if (m_errors.size() > kMaxErrorBytes)
        m_errors = m_errors.right(kMaxErrorBytes);
    // A chunk may stop in mid-line, so the unfinished end waits here for the next one; decoding
    // whole lines also keeps a UTF-8 character from being split.
    m_errorLine += chunk;
    qsizetype end = 0;
    while ((end = m_errorLine.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_errorLine.left(end));
        m_errorLine.remove(0, end + 1);
        const QRegularExpressionMatch match = page.match(line);
        const int pages = match.hasMatch() ? match.captured(2).toInt() : 0;
        const int at = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (pages > 0 && at >= 0 && at <= pages)
            Q_EMIT progressed(at, pages);
    }
    // A line that never ends would otherwise grow this buffer without bound.
    if (m_errorLine.size() > kMaxErrorBytes)
        m_errorLine.clear();
}

// The first reason holds: output still arriving after a kill may call this again and must not
// replace it. It is set before the kill because ended() reads it.
void ReleveReadJob::stop(ReleveReadFailure failure) {
    if (!m_running || m_stoppedFor || m_cancelling)
        return;
    m_stoppedFor = failure;
    cancelTimer();
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->kill();
    else
        fail(failure);
}

bool ReleveReadJob::saidOutOfMemory() const {
    const QByteArray said = m_errors.toLower();
    return said.contains("bad_alloc") || said.contains("out of memory") ||
           said.contains("cannot allocate memory") || said.contains("memory exhausted");
}

void ReleveReadJob::ended(int exitCode, QProcess::ExitStatus status) {
    if (!m_running)
        return;
    cancelTimer();
    // Tested before m_stoppedFor: a cancel that comes after a timeout's kill still ends as
    // `cancelled`.
    if (m_cancelling) {
        m_running = false;
        Q_EMIT cancelled();
        return;
    }
    m_output += m_process->readAllStandardOutput();
    // On Linux the job's own kill also arrives as CrashExit with SIGKILL; without this test a
    // timeout would be told as lack of memory.
    if (m_stoppedFor) {
        fail(*m_stoppedFor);
        return;
    }
    // On Unix the exit code of a crash is the signal number: 9 gives OutOfMemory, 11 without
    // memory words gives Crashed.
    if (status == QProcess::CrashExit) {
        // The memory limit makes an allocation fail: the reader aborts on it, or the kernel
        // kills it when it runs out of memory anyway.
        const bool memory = saidOutOfMemory() || exitCode == SIGKILL;
        fail(memory ? ReleveReadFailure::OutOfMemory : ReleveReadFailure::Crashed);
        return;
    }
    // The first line that reads as a statement wins, whatever the exit code; other text before it
    // is passed over.
    for (const QByteArray& line : m_output.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        if (std::optional<ReleveLu> releve = readReleveLine(line)) {
            finishWith(std::move(*releve));
            return;
        }
    }
    // With no statement, exit code 1 gives OutOfMemory if the errors speak of memory and Crashed
    // if not; exit code 0 without such words gives Unreadable.
    fail(saidOutOfMemory() ? ReleveReadFailure::OutOfMemory
         : exitCode != 0   ? ReleveReadFailure::Crashed
                           : ReleveReadFailure::Unreadable);
}

// Shaped like a file the reader refused, so the receiver handles both by `ok` and `error`.
void ReleveReadJob::fail(ReleveReadFailure failure) {
    ReleveLu releve;
    releve.ok = false;
    releve.error = releveReadFailureText(failure);
    finishWith(std::move(releve));
}

void ReleveReadJob::finishWith(ReleveLu releve) {
    cancelTimer();
    m_running = false;
    // The window names the file it asked for, whatever the reader wrote.
    releve.file = m_file;
    Q_EMIT finished(releve);
}

void ReleveReadJob::cancelTimer() {
    // Zeroing the id makes a second call do nothing, as when ended() and then finishWith both come
    // here.
    if (m_timer != 0)
        m_timers.cancel(std::exchange(m_timer, 0));
}

} // namespace ravelune::store
