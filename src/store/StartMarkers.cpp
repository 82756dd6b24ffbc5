#include "store/StartMarkers.h"

#include "ravelune/Identity.h"
#include "store/Clock.h"
#include "store/Logging.h"
#include "store/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <limits>
#endif

namespace ravelune::store {

namespace {

constexpr char kPrefix[] = "start-";
constexpr char kSuffix[] = ".json";

qint64 pidOfMarker(const QString& fileName) {
    QString digits = fileName;
    digits.remove(0, int(sizeof(kPrefix)) - 1);
    digits.chop(int(sizeof(kSuffix)) - 1);
    bool ok = false;
    const qint64 pid = digits.toLongLong(&ok);
    return ok ? pid : 0;
}

qint64 startedAt(const QString& path) {
    QFile file(path);
    // A marker is a few dozen bytes: anything larger is not one of ours, and is not read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4096)
        return 0;
    const QJsonObject marker = QJsonDocument::fromJson(file.readAll()).object();
    return static_cast<qint64>(marker.value(QLatin1String("started_at")).toDouble());
}

void writeMarker(const QString& path, qint64 pid, qint64 startedAtMs) {
    QJsonObject marker;
    marker.insert(QLatin1String("pid"), double(pid));
    marker.insert(QLatin1String("started_at"), double(startedAtMs));
    // Whole or not at all, and on the disk before the risky part begins.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(marker).toJson(QJsonDocument::Compact));
    file.commit();
}

} // namespace

StartMarkers::StartMarkers(QString folder, const Clock& clock, qint64 pid)
    : m_folder(std::move(folder)), m_clock(clock), m_pid(pid) {}

QString StartMarkers::userFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1Char('/') + QLatin1String(identity::identifier) + QStringLiteral("/starts");
}

QString StartMarkers::markerPath(qint64 pid) const {
    return m_folder + QLatin1Char('/') + QLatin1String(kPrefix) + QString::number(pid) +
           QLatin1String(kSuffix);
}

bool StartMarkers::failedElsewhere(const QString& path, qint64 pid, qint64 nowMs) const {
    if (pid == m_pid && m_armed)
        return false;
    // A process of that number gone, or this very process (the number came round again): that
    // start ended before its first frame.
    if (pid == m_pid || !processIsRunning(pid))
        return true;
    // Alive: another window starting now, unless it has been starting for far too long.
    return nowMs - startedAt(path) > kHungAfterMs;
}

bool StartMarkers::begin() {
    bool failed = false;
    const qint64 now = m_clock.nowMs();
    QDir folder(m_folder);
    const QStringList names =
        folder.entryList({QLatin1String(kPrefix) + u'*' + QLatin1String(kSuffix)}, QDir::Files);
    for (const QString& name : names) {
        const qint64 pid = pidOfMarker(name);
        const QString path = folder.filePath(name);
        if (pid <= 0 || !failedElsewhere(path, pid, now))
            continue;
        failed = true;
        QFile::remove(path);
    }
    if (failed)
        qCWarning(lcStore) << "an earlier start ended before its first frame";
    arm();
    return failed;
}

void StartMarkers::arm() {
    // The markers live in the data folder, which the first start of all makes here: it must be
    // made the user's alone from the start, like the rest of the data.
    if (!makePrivateFolder(QFileInfo(m_folder).absolutePath()) || !makePrivateFolder(m_folder)) {
        qCWarning(lcStore).noquote() << "start marker not written in" << m_folder;
        return;
    }
    writeMarker(markerPath(m_pid), m_pid, m_clock.nowMs());
    m_armed = QFile::exists(markerPath(m_pid));
    if (!m_armed)
        qCWarning(lcStore).noquote() << "start marker not written in" << m_folder;
}

void StartMarkers::finish() {
    if (!std::exchange(m_armed, false))
        return;
    QFile::remove(markerPath(m_pid));
}

bool processIsRunning(qint64 pid) {
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // Signal 0 only asks whether the process exists; one of another user still exists.
    if (pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

} // namespace ravelune::store
