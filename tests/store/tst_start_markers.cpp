// Start markers: which markers an earlier start left count as a start that failed before its
// first frame, and which belong to another window starting now.
#include "ManualClock.h"
#include "store/StartMarkers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

namespace {

// A process number no system hands out: the start that left its marker is gone.
constexpr qint64 kGonePid = 2'000'000'000;

qint64 ownPid() {
    return QCoreApplication::applicationPid();
}

} // namespace

class TestStartMarkers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void earlierMarkerJudged_data();
    void earlierMarkerJudged();
    void failureToldOnce();
    void ownMarkerWrittenThenRemoved();
    void unwritableFolderLeavesTheStartUnguarded();
};

void TestStartMarkers::earlierMarkerJudged_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("left");
    QTest::newRow("process gone") << "gone" << qint64(1000) << true << false;
    QTest::newRow("another window starting now") << "alive" << qint64(1000) << false << true;
    QTest::newRow("another window just under the limit")
        << "alive" << StartMarkers::kHungAfterMs << false << true;
    QTest::newRow("another window still starting after two minutes")
        << "alive" << StartMarkers::kHungAfterMs + 1 << true << false;
    QTest::newRow("this process's number, left by an earlier run")
        << "own" << qint64(1000) << true << false;
}

void TestStartMarkers::earlierMarkerJudged() {
    QFETCH(QString, owner);
    QFETCH(qint64, ageMs);
    QFETCH(bool, failed);
    QFETCH(bool, left);
    qint64 pid = kGonePid;
    if (owner == QLatin1String("own"))
        pid = ownPid();
    if (owner == QLatin1String("alive")) {
#ifdef Q_OS_UNIX
        pid = getppid();
#else
        QSKIP("a living process of another number is taken from the parent on Unix");
#endif
        QVERIFY(processIsRunning(pid));
    }
    QTemporaryDir folder;
    ManualClock clock;
    StartMarkers(folder.path(), clock, pid).arm();
    clock.advance(ageMs);
    StartMarkers markers(folder.path(), clock, ownPid());
    QCOMPARE(markers.begin(), failed);
    QVERIFY(markers.isArmed());
    if (pid != ownPid())
        QCOMPARE(QFile::exists(markers.markerPath(pid)), left);
    markers.finish();
}

void TestStartMarkers::failureToldOnce() {
    QTemporaryDir folder;
    ManualClock clock;
    StartMarkers(folder.path(), clock, kGonePid).arm();
    StartMarkers(folder.path(), clock, kGonePid + 1).arm();
    {
        StartMarkers markers(folder.path(), clock, ownPid());
        QVERIFY(markers.begin());
        markers.finish();
    }
    StartMarkers next(folder.path(), clock, ownPid());
    QVERIFY(!next.begin());
    next.finish();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void TestStartMarkers::ownMarkerWrittenThenRemoved() {
#ifdef Q_OS_UNIX
    // The usual umask, which leaves new folders readable by all.
    const mode_t usual = ::umask(022);
    const auto restoreUmask = qScopeGuard([usual] { ::umask(usual); });
#endif
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("fr.velmar.ostrel/starts"));
    ManualClock clock;
    StartMarkers markers(folder, clock, ownPid());
    // The folder is made with the first marker.
    QVERIFY(!markers.begin());
    const QString path = markers.markerPath(ownPid());
    QVERIFY(QFile::exists(path));
#ifdef Q_OS_UNIX
    // Nothing of the user's is left readable to others, whatever the umask.
    QCOMPARE(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The data folder, made by this first start, is the user's alone too.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(home.filePath(QStringLiteral("fr.velmar.ostrel"))) & others,
             QFileDevice::Permissions());
    QCOMPARE(QFile::permissions(folder) & others, QFileDevice::Permissions());
#endif
    // A second begin in the same run (the interface started again) is no failure.
    QVERIFY(!markers.begin());
    markers.finish();
    QVERIFY(!QFile::exists(path));
    QVERIFY(!markers.isArmed());
}

void TestStartMarkers::unwritableFolderLeavesTheStartUnguarded() {
    QTemporaryDir home;
    // The folder's place is taken by a plain file: no marker can be written under it.
    const QString blocked = home.filePath(QStringLiteral("starts"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ManualClock clock;
    StartMarkers markers(blocked, clock, ownPid());
    QVERIFY(!markers.begin());
    QVERIFY(!markers.isArmed());
    markers.finish();
}

QTEST_GUILESS_MAIN(TestStartMarkers)
#include "tst_start_markers.moc"
