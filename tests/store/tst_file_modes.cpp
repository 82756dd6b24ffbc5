// What the program keeps and writes is the user's alone, whatever the umask: clients' histories
// must not be readable by the other users of a shared workstation.
#include "rules/Json.h"
#include "store/BackupFile.h"
#include "store/LocalStores.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace ravelune;
using namespace ravelune::store;

namespace {

#ifndef Q_OS_WIN
int modeOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}
#endif

// A case saved the way the manager saves one: the journal and shared-memory files exist then.
void saveOneContrat(LocalStores& stores) {
    stores.contrats().saveContrat(QStringLiteral("local"), QStringLiteral("AB-123-CD"),
                                  Json{{workspaceKeys::commentaire, "client"}}, std::nullopt);
}

// Enough cases for an export to tell its progress while it writes.
void fillForProgress(LocalStores& stores) {
    stores.kv().transaction([&] {
        for (int i = 0; i < 600; ++i)
            stores.contrats().saveContrat(QStringLiteral("local"), QStringLiteral("AB%1").arg(i),
                                          Json{{workspaceKeys::commentaire, "client"}},
                                          std::nullopt);
    });
}

} // namespace

class TestFileModes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newDataIsPrivate();
    void earlierDataIsMadePrivate();
    void backupIsPrivate();
    void stoppedBackupLeavesNothing();

private:
#ifndef Q_OS_WIN
    mode_t m_umask = 0;
#endif
};

void TestFileModes::init() {
#ifdef Q_OS_WIN
    QSKIP("rights follow the user's profile on Windows");
#else
    // The usual umask, which leaves new files readable by every user.
    m_umask = ::umask(022);
#endif
}

void TestFileModes::cleanup() {
#ifndef Q_OS_WIN
    ::umask(m_umask);
#endif
}

void TestFileModes::newDataIsPrivate() {
#ifndef Q_OS_WIN
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("share/fr.velmar.ostrel"));
    const QString path = folder + QStringLiteral("/ravelune.sqlite3");
    auto stores = LocalStores::openUserStore(path);
    saveOneContrat(*stores);
    QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
    QVERIFY(QFile::exists(path + QStringLiteral("-shm")));
    QCOMPARE(modeOf(folder), 0700);
    for (const char* suffix : {"", "-wal", "-shm"})
        QCOMPARE(modeOf(path + QLatin1String(suffix)), 0600);
    // The folders above are not the program's: they keep the usual rights.
    QCOMPARE(modeOf(home.filePath(QStringLiteral("share"))), 0755);
#endif
}

void TestFileModes::earlierDataIsMadePrivate() {
#ifndef Q_OS_WIN
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("fr.velmar.ostrel"));
    const QString path = folder + QStringLiteral("/ravelune.sqlite3");
    // As an earlier version left them: a folder and files readable by all, the journal kept.
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(modeOf(folder), 0755);
    {
        auto stores = LocalStores::openUserStore(path);
        saveOneContrat(*stores);
    }
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE garde (x)", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const char* suffix : {"", "-wal", "-shm"})
        QCOMPARE(::chmod(QFile::encodeName(path + QLatin1String(suffix)).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    auto stores = LocalStores::openUserStore(path);
    QCOMPARE(modeOf(folder), 0700);
    for (const char* suffix : {"", "-wal", "-shm"})
        QCOMPARE(modeOf(path + QLatin1String(suffix)), 0600);
    sqlite3_close(db);
#endif
}

void TestFileModes::backupIsPrivate() {
#ifndef Q_OS_WIN
    QTemporaryDir home;
    auto stores =
        LocalStores::openUserStore(home.filePath(QStringLiteral("data/ravelune.sqlite3")));
    fillForProgress(*stores);
    // Exported to a folder readable by all, once new and once over an older export.
    const QString documents = home.filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(documents));
    const QString backup = documents + QStringLiteral("/ravelune-sauvegarde.json");
    for (int run = 0; run < 2; ++run) {
        // Whatever is in the folder while the export writes is the owner's alone.
        int checks = 0;
        const auto progress = [&](const BackupProgress&) {
            for (const QString& name : QDir(documents).entryList(QDir::Files | QDir::Hidden)) {
                ++checks;
                QCOMPARE(modeOf(documents + QLatin1Char('/') + name), 0600);
            }
        };
        QVERIFY(exportBackup(stores->kv(), backup, progress));
        QVERIFY(checks > 0);
        QCOMPARE(modeOf(backup), 0600);
        QCOMPARE(::chmod(QFile::encodeName(backup).constData(), 0644), 0);
    }
#endif
}

void TestFileModes::stoppedBackupLeavesNothing() {
#ifndef Q_OS_WIN
    QTemporaryDir home;
    auto stores =
        LocalStores::openUserStore(home.filePath(QStringLiteral("data/ravelune.sqlite3")));
    fillForProgress(*stores);
    const QString documents = home.filePath(QStringLiteral("Documents"));
    QVERIFY(QDir().mkpath(documents));
    const auto stop = [](const BackupProgress&) { throw StoreError("arrêt", 1); };
    QVERIFY_THROWS_EXCEPTION(
        StoreError, exportBackup(stores->kv(), documents + QStringLiteral("/b.json"), stop));
    QCOMPARE(QDir(documents).entryList(QDir::Files | QDir::Hidden), QStringList());
#endif
}

QTEST_GUILESS_MAIN(TestFileModes)
#include "tst_file_modes.moc"
