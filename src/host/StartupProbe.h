#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace ravelune::app {
class FirstFrame;
}

namespace ravelune::host {

// A measuring aid for start-up time and memory, off unless the environment variable
// RAVELUNE_STARTUP_PROBE is set: once the window has painted its first frame it writes
// "ravelune-startup painted-at-ms=<ms since the epoch> rss-kb=<resident memory>
// cpu-ms=<processor time>" on standard error, and with the value "close" it then closes the
// window (the run ends as usual). With the value "visit" it then shows every open case in turn,
// as a broker going through the tabs, writes "ravelune-visited cases=<count> rss-kb=<resident
// memory>" once the last one has painted, and closes the window.
class StartupProbe final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartupProbe)

public:
    explicit StartupProbe(QWidget& window);

private:
    void report();
    void visitNext();
    void close();

    QPointer<QWidget> m_window;
    app::FirstFrame* m_frame = nullptr;
    bool m_closeAfter = false;
    bool m_visit = false;
    QStringList m_toVisit;
    int m_visited = 0;
};

// Resident memory of this process in KiB, or -1 where it cannot be read.
long residentKiB();
// Processor time of this process so far (all threads, user and system), in ms; -1 where it
// cannot be read. Unlike the time on the clock, it hardly moves with the load of the machine.
long long processorMs();

} // namespace ravelune::host
