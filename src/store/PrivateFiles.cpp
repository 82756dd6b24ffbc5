#include "store/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ravelune::store {

bool makePrivateFolder(const QString& folder) {
    QDir dir(folder);
    if (dir.exists()) {
        restrictToOwner(folder);
        return true;
    }
    const QString absolute = dir.absolutePath();
    // Only the last folder is the program's; the ones above it are the system's or the user's.
    QDir().mkpath(QFileInfo(absolute).absolutePath());
#ifdef Q_OS_WIN
    return QDir().mkdir(absolute) || QDir(absolute).exists();
#else
    // Created with its final rights: never readable by others, not even for a moment.
    if (::mkdir(QFile::encodeName(absolute).constData(), S_IRWXU) == 0)
        return true;
    // Another window may have made it meanwhile.
    return QDir(absolute).exists();
#endif
}

void restrictToOwner(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return;
    const mode_t others = S_IRWXG | S_IRWXO;
    if ((status.st_mode & others) != 0)
        ::chmod(name.constData(), status.st_mode & 07777 & ~others);
#endif
}

bool createPrivateFile(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    // The rights are given at creation; the umask may only narrow them.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#endif
}

PrivateSaveFile::PrivateSaveFile(const QString& path) : m_file(path) {}

PrivateSaveFile::~PrivateSaveFile() {
    if (m_committed)
        return;
    m_file.cancelWriting();
    if (m_placeholder)
        QFile::remove(m_file.fileName());
}

bool PrivateSaveFile::open() {
    // QSaveFile creates its temporary file 0600 when the target exists, then gives it the
    // target's rights: a file of the owner only, there first, keeps the temporary one private.
    const QString path = m_file.fileName();
    m_placeholder = createPrivateFile(path);
    restrictToOwner(path);
    if (!m_file.open(QIODevice::WriteOnly)) {
        if (m_placeholder)
            QFile::remove(path);
        m_placeholder = false;
        return false;
    }
    return true;
}

bool PrivateSaveFile::commit() {
    m_committed = m_file.commit();
    return m_committed;
}

} // namespace ravelune::store
