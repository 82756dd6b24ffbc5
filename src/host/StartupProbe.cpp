/*
 * Times the start of the interface from inside the process, and does nothing unless the
 * environment variable is set. The constructor arms a callback for the first painted frame;
 * report() then prints the figures and, depending on the mode, stops there, closes the window or
 * begins a tour of the workspaces. The tour advances from one painted frame to the next, through
 * visitNext(), until the list is used up.
 */
#include "host/StartupProbe.h"

#include "app/FirstFrame.h"
#include "app/MainWindow.h"
#include "session/WorkspaceManager.h"

#include <QDateTime>
#include <QFile>
#include <QWidget>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace ravelune::host {

namespace {
constexpr char kVariable[] = "RAVELUNE_STARTUP_PROBE";
}

// Being set is enough, even to an empty value, to get the report; only the exact values "close"
// and "visit" add something after it.
StartupProbe::StartupProbe(QWidget& window) : m_window(&window) {
    if (!qEnvironmentVariableIsSet(kVariable))
        return;
    m_closeAfter = qEnvironmentVariable(kVariable) == QLatin1String("close");
    m_visit = qEnvironmentVariable(kVariable) == QLatin1String("visit");
    // Reported once the painting of the first frame and its flush to the screen are done.
    m_frame = new app::FirstFrame(window, this);
    m_frame->arm([this] { report(); });
}

void StartupProbe::report() {
    std::fprintf(stderr, "ravelune-startup painted-at-ms=%lld rss-kb=%ld cpu-ms=%lld\n",
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()), residentKiB(),
                 processorMs());
    std::fflush(stderr);
    if (m_visit) {
        if (auto* main = qobject_cast<app::MainWindow*>(m_window.data())) {
            // The ids are copied before the tour begins, so it follows this list whatever
            // activation does to the manager's own.
            for (const store::WorkspaceRecord* ws : main->manager().workspaces())
                m_toVisit << ws->id;
        }
        visitNext();
        return;
    }
    if (m_closeAfter)
        close();
}

void StartupProbe::visitNext() {
    auto* main = qobject_cast<app::MainWindow*>(m_window.data());
    if (main && m_visited < m_toVisit.size()) {
        const QString wsId = m_toVisit[m_visited++];
        // A workspace that is already active, such as the one shown at start, would bring no new
        // frame to wait for, so it is passed over at once.
        if (main->manager().activeWsId() != wsId) {
            // Armed before the activation, so that the frame it causes cannot be missed.
            m_frame->arm([this] { visitNext(); });
            main->manager().activate(wsId);
            return;
        }
        visitNext();
        return;
    }
    std::fprintf(stderr, "ravelune-visited cases=%lld rss-kb=%ld\n",
                 static_cast<long long>(m_toVisit.size()), residentKiB());
    std::fflush(stderr);
    close();
}

void StartupProbe::close() {
    if (m_window)
        m_window->close();
}

long long processorMs() {
#ifdef Q_OS_UNIX
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    // Each part is cut to whole milliseconds: 1 s and 250900 µs give 1250.
    const auto ms = [](const timeval& time) {
        return static_cast<long long>(time.tv_sec) * 1000 + time.tv_usec / 1000;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
#else
    return -1;
#endif
}

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   123456 kB" loses its six-character label and its padding, and the
    // first word left is the number, 123456.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace ravelune::host
