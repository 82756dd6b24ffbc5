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
#include <QStandardPaths>
#include <cstdio>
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

// Puts `from` in the place of `to` in one step, replacing it.
bool replaceFile(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

void writeMarker(const QString& path, qint64 pid, qint64 startedAtMs) {
    QJsonObject marker;
    marker.insert(QLatin1String("pid"), double(pid));
    marker.insert(QLatin1String("started_at"), double(startedAtMs));
    const QByteArray bytes = QJsonDocument(marker).toJson(QJsonDocument::Compact);
    // Whole or not at all, since a window starting beside this one may read it at any moment:
    // written under another name, then put in place. It is not flushed to the disk: what it
    // tells of (a crash, a kill, a hang of this process) leaves the file with the system, which
    // writes it out in its own time, and the start does not wait for the disk before its first
    // frame.
    const QString partial = path + QStringLiteral(".part");
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly))
        return;
    file.setPermissions(ownerOnly);
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written || !replaceFile(partial, path))
        QFile::remove(partial);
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
