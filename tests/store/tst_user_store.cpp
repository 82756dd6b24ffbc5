// The user's database in the states the workstation can leave it in: every one of them starts,
// tells what cannot be done, keeps what is typed and resumes saving once the cause is gone.
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"
#include "store/UserStore.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <unistd.h>

using namespace ravelune;
using namespace ravelune::store;
using Problem = StoreHealth::Problem;

namespace {

// The user's stores over a file, trying to write again at every attempt.
std::unique_ptr<LocalStores> openStores(const QString& path) {
    auto health = std::make_unique<StoreHealth>();
    auto backend =
        std::make_unique<UserStore>(path, std::set<std::string>{keys::contrats}, *health, 0);
    return std::make_unique<LocalStores>(
        std::move(backend), std::make_unique<testing::ManualClock>(), std::move(health));
}

UserStore& userStore(LocalStores& stores) {
    return static_cast<UserStore&>(stores.kv());
}

// The manual clock the stores were made with, for the manager's timers.
testing::ManualClock& clockOf(LocalStores& stores) {
    return const_cast<testing::ManualClock&>(
        static_cast<const testing::ManualClock&>(stores.clock()));
}

bool run(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

// A small file system of its own, mounted for the test (needs root): it can be filled up or made
// read-only without touching the machine's.
class ScratchVolume {
public:
    ScratchVolume(const QString& where, const char* size) : m_where(where) {
        QDir().mkpath(where);
        m_mounted =
            run(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=") + QLatin1String(size), QStringLiteral("tmpfs"), where});
    }
    ~ScratchVolume() {
        if (m_mounted)
            run(QStringLiteral("umount"), {QStringLiteral("-l"), m_where});
    }
    bool mounted() const { return m_mounted; }
    bool setReadOnly(bool readOnly) {
        return run(QStringLiteral("mount"),
                   {QStringLiteral("-o"),
                    readOnly ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw"),
                    m_where});
    }
    // Writes a file until the volume is full; removing it frees the space.
    void fill() const {
        QFile filler(m_where + QStringLiteral("/remplissage"));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(64 * 1024, 'x');
        while (filler.write(block) > 0 && filler.flush()) {
        }
    }
    void unfill() const { QFile::remove(m_where + QStringLiteral("/remplissage")); }

private:
    QString m_where;
    bool m_mounted = false;
};

// The stored comment of a reference.
QString storedComment(LocalStores& stores, const char* reference) {
    const auto record =
        stores.contrats().getContrat(QStringLiteral("local"), QString::fromLatin1(reference));
    if (!record)
        return {};
    return QString::fromStdString(
        (*record)["data"].value(workspaceKeys::commentaire, std::string()));
}

// A case with a reference, saved once, then edited.
WorkspaceRecord* savedWorkspace(WorkspaceManager& manager, const char* reference) {
    WorkspaceRecord* ws = manager.wsAdd();
    manager.loadByRef(ws, QString::fromLatin1(reference));
    ws->data[workspaceKeys::commentaire] = "premier";
    manager.markDirty(ws);
    return ws;
}

} // namespace

class TestUserStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        // The manager's console lines are expected here; they need no checking.
        QLoggingCategory::setFilterRules(QStringLiteral("ravelune.store.warning=false"));
    }

    // A read-only medium: the cases can be read, nothing can be written, and saving resumes by
    // itself once the medium is writable again.
    void readOnlyMediumStartsForReading() {
        if (geteuid() != 0)
            QSKIP("mounting a volume needs root");
        ScratchVolume volume(path(QStringLiteral("ro")), "4m");
        QVERIFY(volume.mounted());
        const QString file = path(QStringLiteral("ro/ravelune.sqlite3"));
        openStores(file)->contrats().saveContrat(QStringLiteral("local"), QStringLiteral("AB1"),
                                                 Json{{workspaceKeys::commentaire, "gardé"}},
                                                 std::nullopt);
        QVERIFY(volume.setReadOnly(true));

        auto stores = openStores(file);
        QCOMPARE(stores->health().problem(), Problem::ReadOnly);
        QVERIFY(userStore(*stores).access().has_value());
        QCOMPARE(storedComment(*stores, "AB1"), QStringLiteral("gardé"));
        testing::ManualTimerScheduler timers(clockOf(*stores));
        WorkspaceManager manager(*stores, timers);
        WorkspaceRecord* ws = manager.wsAdd();
        manager.loadByRef(ws, QStringLiteral("AB1"));
        ws->data[workspaceKeys::commentaire] = "modifié";
        manager.markDirty(ws);
        QCOMPARE(ws->saveState, SaveState::Error);
        QCOMPARE(stores->health().problem(), Problem::ReadOnly);

        QVERIFY(volume.setReadOnly(false));
        timers.advance(kSaveRetryMs);
        QCOMPARE(ws->saveState, SaveState::Saved);
        QCOMPARE(stores->health().problem(), Problem::None);
        QCOMPARE(userStore(*stores).access(), SqliteKeyValueStore::Access::ReadWrite);
    }

    // A full disk is named as such, whatever SQLite calls the refusal, and saving resumes once
    // space returns.
    void fullDiskIsToldAndResumes() {
        if (geteuid() != 0)
            QSKIP("mounting a volume needs root");
        ScratchVolume volume(path(QStringLiteral("full")), "2m");
        QVERIFY(volume.mounted());
        const QString file = path(QStringLiteral("full/ravelune.sqlite3"));
        auto stores = openStores(file);
        testing::ManualTimerScheduler timers(clockOf(*stores));
        WorkspaceManager manager(*stores, timers);
        WorkspaceRecord* ws = savedWorkspace(manager, "AB1");
        QCOMPARE(ws->saveState, SaveState::Saved);

        volume.fill();
        ws->data[workspaceKeys::commentaire] = std::string(300'000, 'c');
        manager.markDirty(ws);
        QCOMPARE(ws->saveState, SaveState::Error);
        QCOMPARE(stores->health().problem(), Problem::DiskFull);

        volume.unfill();
        timers.advance(kSaveRetryMs);
        QCOMPARE(ws->saveState, SaveState::Saved);
        QCOMPARE(stores->health().problem(), Problem::None);
    }

    // A full disk at start-up: the program starts over what it can read.
    void fullDiskAtStartUp() {
        if (geteuid() != 0)
            QSKIP("mounting a volume needs root");
        ScratchVolume volume(path(QStringLiteral("fullstart")), "2m");
        QVERIFY(volume.mounted());
        const QString file = path(QStringLiteral("fullstart/ravelune.sqlite3"));
        volume.fill();
        auto stores = openStores(file);
        QVERIFY(stores->health().problem() == Problem::DiskFull ||
                stores->health().problem() == Problem::Unavailable);
        QVERIFY_THROWS_EXCEPTION(StoreError, stores->kv().set("k", "v"));
        volume.unfill();
        stores->kv().set("k", "v");
        QCOMPARE(*stores->kv().get("k"), std::string("v"));
        QCOMPARE(stores->health().problem(), Problem::None);
    }

    // Files the store cannot use: each starts, and says why.
    void unusableFilesStart_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("problem");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("garbage: set aside, a new file started")
            << QByteArray(8192, 'x') << int(Problem::None) << true;
        QTest::newRow("newer program: left untouched")
            << QByteArray("PRAGMA user_version = 99;") << int(Problem::NewerProgram) << false;
    }
    void unusableFilesStart() {
        QFETCH(QByteArray, content);
        QFETCH(int, problem);
        QFETCH(bool, setAside);
        const QString file = path(QString::fromLatin1(QTest::currentDataTag()).left(7));
        if (content.startsWith("PRAGMA")) {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(file).constData(), &db);
            sqlite3_exec(db, content.constData(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            QFile raw(file);
            QVERIFY(raw.open(QIODevice::WriteOnly));
            raw.write(content);
        }
        QFile before(file);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();

        auto stores = openStores(file);
        QCOMPARE(int(stores->health().problem()), problem);
        QCOMPARE(!stores->health().setAsidePath().isEmpty(), setAside);
        if (setAside) {
            QFile aside(stores->health().setAsidePath());
            QVERIFY(aside.open(QIODevice::ReadOnly));
            QCOMPARE(aside.readAll(), bytes);
        } else {
            QVERIFY_THROWS_EXCEPTION(StoreError, stores->kv().set("k", "v"));
            QFile after(file);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), bytes);
        }
    }

    // A place where no file can be made at all: the program starts empty and says so.
    void nothingOpenableStartsEmpty() {
        auto stores = openStores(QStringLiteral("/proc/ravelune/ravelune.sqlite3"));
        QCOMPARE(stores->health().problem(), Problem::Unavailable);
        QVERIFY(!userStore(*stores).access());
        QVERIFY(!stores->kv().get(keys::workspaces));
        testing::ManualTimerScheduler timers(clockOf(*stores));
        WorkspaceManager manager(*stores, timers);
        QVERIFY(!manager.restoreFromLS());
        WorkspaceRecord* ws = manager.wsAdd();
        manager.loadByRef(ws, QStringLiteral("AB1"));
        ws->data[workspaceKeys::commentaire] = "saisi";
        manager.markDirty(ws);
        QCOMPARE(ws->saveState, SaveState::Error);
        QCOMPARE(stores->health().problem(), Problem::Unavailable);
    }

    // A read-only start leaves side files with the permissions of that time: once the database
    // is writable again they must not keep the program from opening it.
    void staleSideFilesAreMadeWritable() {
        const QString file = path(QStringLiteral("stale.sqlite3"));
        openStores(file)->kv().set("k", "v");
        for (const char* suffix : {"-wal", "-shm"}) {
            QFile side(file + QLatin1String(suffix));
            QVERIFY(side.open(QIODevice::WriteOnly | QIODevice::Append));
            side.close();
            QVERIFY(side.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }
        auto stores = openStores(file);
        QCOMPARE(stores->health().problem(), Problem::None);
        for (const char* suffix : {"-wal", "-shm"})
            QVERIFY(QFile::permissions(file + QLatin1String(suffix)) & QFileDevice::WriteOwner);
        stores->kv().set("k", "w");
        QCOMPARE(*stores->kv().get("k"), std::string("w"));
    }

    // Another program holds the write lock: no operation of the window waits for it longer than
    // a blink, the edit goes to "error", and it is saved once the lock goes.
    void lockHeldElsewhereNeverFreezes() {
        const QString file = path(QStringLiteral("locked.sqlite3"));
        auto stores = openStores(file);
        testing::ManualTimerScheduler timers(clockOf(*stores));
        WorkspaceManager manager(*stores, timers);
        WorkspaceRecord* ws = savedWorkspace(manager, "AB1");
        QCOMPARE(ws->saveState, SaveState::Saved);

        sqlite3* other = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &other);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        qint64 longest = 0;
        auto timed = [&](const std::function<void()>& operation) {
            QElapsedTimer stall;
            stall.start();
            operation();
            longest = std::max(longest, stall.elapsed());
        };
        for (int edit = 0; edit < 5; ++edit) {
            timed([&] {
                ws->data[workspaceKeys::commentaire] = "modifié " + std::to_string(edit);
                manager.markDirty(ws);
            });
            QCOMPARE(ws->saveState, SaveState::Error);
            timed([&] { timers.advance(kSaveRetryMs); });
        }
        timed([&] { manager.wsAdd(); });
        QCOMPARE(stores->health().problem(), Problem::Locked);
        qInfo("longest stall with the store locked: %lld ms", longest);
        QVERIFY2(longest < 100, qPrintable(QString::number(longest)));

        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        timers.advance(kSaveRetryMs);
        QCOMPARE(ws->saveState, SaveState::Saved);
        QCOMPARE(stores->health().problem(), Problem::None);
        QCOMPARE(storedComment(*stores, "AB1"), QStringLiteral("modifié 4"));
    }
};

QTEST_GUILESS_MAIN(TestUserStore)
#include "tst_user_store.moc"
