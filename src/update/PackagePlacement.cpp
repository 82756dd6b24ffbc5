/*
 * Chooses where a package is downloaded and puts a new executable in the place of the old one.
 * Installer or plain executable is the choice behind the folder, the file name and the early
 * check. `cannotReplaceItself` tries the folder with the same name pattern as the download, and
 * `replaceExecutable` does the swap. Failures come back as text, and an empty text means success.
 */
#include "update/PackagePlacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace ravelune::host {

bool isInstaller(const UpdateClientSettings& settings) {
    return settings.platform == QLatin1String(kPlatformWindows64);
}

QString downloadFolder(const UpdateClientSettings& settings) {
    return isInstaller(settings) ? QDir::tempPath()
                                 : QFileInfo(settings.executablePath).absolutePath();
}

QString packageTemplate(const UpdateClientSettings& settings) {
    // The leading slash joins the name to `downloadFolder`; QTemporaryFile replaces the X's with a
    // unique part.
    return isInstaller(settings) ? QStringLiteral("/ravelune-maj-XXXXXX.msi")
                                 : QStringLiteral("/.ravelune-maj-XXXXXX");
}

QString cannotReplaceItself(const UpdateClientSettings& settings) {
    if (isInstaller(settings))
        return {};
    const QString folder = downloadFolder(settings);
    // Two tests, so that a folder such as "/usrlocal" does not count as being under /usr.
    if (folder == QLatin1String("/usr") || folder.startsWith(QLatin1String("/usr/")))
        return QStringLiteral("installation managed by the system: ") + folder;
    // Creating a file tests the folder for real; the probe is deleted when it goes out of scope.
    QTemporaryFile probe(folder + packageTemplate(settings));
    if (!probe.open())
        return QStringLiteral("folder not writable ") + folder + QStringLiteral(": ") +
               probe.errorString();
    return {};
}

QString replaceExecutable(const QString& package, const QString& executable) {
    namespace fs = std::filesystem;
    const fs::path target = QFile::encodeName(executable).toStdString();
    const fs::path source = QFile::encodeName(package).toStdString();
    fs::path fallback = target;
    // Appends to the name without a separator: "/opt/app" gives "/opt/app.precedente".
    fallback += ".precedente";
    std::error_code error;
    // The rights of the executable it replaces, runnable by its owner at least.
    fs::perms rights = fs::status(target, error).permissions();
    if (error || rights == fs::perms::unknown)
        rights = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                 fs::perms::others_read | fs::perms::others_exec;
    error.clear();
    // Set before the rename, so the executable's name never leads to a file that its owner cannot
    // run.
    fs::permissions(source, rights | fs::perms::owner_read | fs::perms::owner_exec, error);
    if (error)
        return QStringLiteral("package permissions not set: ") +
               QString::fromStdString(error.message());
    // A hard link cannot be made over an existing name, so the fallback of an earlier update goes
    // first.
    fs::remove(fallback, error);
    error.clear();
    // The link gives the old content a second name, which survives the rename below. Where links
    // are not possible, a copy does the same.
    fs::create_hard_link(target, fallback, error);
    if (error) {
        error.clear();
        fs::copy_file(target, fallback, fs::copy_options::overwrite_existing, error);
    }
    if (error)
        return QStringLiteral("fallback copy not made: ") + QString::fromStdString(error.message());
    // Until this succeeds the old executable is still in its place, so an earlier return leaves
    // the program startable.
    fs::rename(source, target, error);
    if (error)
        return QStringLiteral("executable not replaced: ") +
               QString::fromStdString(error.message());
    return {};
}

} // namespace ravelune::host
