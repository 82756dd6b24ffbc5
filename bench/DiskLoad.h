#pragma once

// Another process writing heavily to the disk of the user's file, as a backup, a browser or an
// indexer does on a broker's machine: fio writing 1 MB blocks past the system's cache
// (direct), without a pause, into a 512 MB file beside the benchmark's stores. Started by a
// benchmark's --disk-load option, which measures once the load is on; the file is deleted when
// the load stops.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <cstring>
#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace ravelune::bench {

class DiskLoad final {
public:
    DiskLoad() = default;
    DiskLoad(const DiskLoad&) = delete;
    DiskLoad& operator=(const DiskLoad&) = delete;
    ~DiskLoad() { stop(); }

    // False when fio cannot be found or does not start.
    bool start() {
        const QString fio = QStandardPaths::findExecutable(QStringLiteral("fio"));
        if (fio.isEmpty())
            return false;
        m_file =
            QDir::tempPath() +
            QStringLiteral("/ravelune-bench-disk-load-%1").arg(QCoreApplication::applicationPid());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
        // Ends with the benchmark, even a killed one.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
        // One process (its job a thread): killing it ends the load.
        m_process.start(fio, {QStringLiteral("--name=ravelune-disk-load"),
                              QStringLiteral("--thread"), QStringLiteral("--filename=") + m_file,
                              QStringLiteral("--rw=write"), QStringLiteral("--bs=1M"),
                              QStringLiteral("--size=512M"), QStringLiteral("--direct=1"),
                              QStringLiteral("--time_based"), QStringLiteral("--runtime=86400")});
        if (!m_process.waitForStarted())
            return false;
        // fio first lays its file out, then writes it over and over: the load is on once the
        // file is whole and a second of writes went by.
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(m_file).size() < kFileBytes && waited.elapsed() < 30'000 &&
               m_process.state() == QProcess::Running)
            QThread::msleep(50);
        QThread::msleep(1000);
        return m_process.state() == QProcess::Running;
    }

    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
        if (!m_file.isEmpty())
            QFile::remove(m_file);
        m_file.clear();
    }

private:
    static constexpr qint64 kFileBytes = 512LL << 20;
    QProcess m_process;
    QString m_file;
};

// Takes --disk-load out of the arguments; whether it was there.
inline bool takeDiskLoadFlag(int& argc, char** argv) {
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--disk-load") == 0)
            found = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return found;
}

} // namespace ravelune::bench
