#pragma once

// Another process writing heavily to the disk of the user's file, as a backup, a browser or an
// indexer does on a broker's machine: fio writing 1 MB blocks past the system's cache
// (direct), without a pause, into a 512 MB file beside the benchmark's stores. Started by a
// benchmark's --disk-load option; the file is deleted when the load stops.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <cstring>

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
        m_process.start(fio, {QStringLiteral("--name=ravelune-disk-load"),
                              QStringLiteral("--filename=") + m_file, QStringLiteral("--rw=write"),
                              QStringLiteral("--bs=1M"), QStringLiteral("--size=512M"),
                              QStringLiteral("--direct=1"), QStringLiteral("--time_based"),
                              QStringLiteral("--runtime=86400")});
        return m_process.waitForStarted();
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
