// A start killed before its first frame, then the next starts of the real program over the same
// data folder: the next one opens without the cases and leaves them in the stored list, the one
// after restores them as usual.
#include "ProgramRun.h"
#include "host/Launcher.h"
#include "rules/Json.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace ravelune;
using namespace ravelune::testing;

namespace {

// Set beside the launcher's variable, the copy kills itself as its window is about to paint its
// first frame: the open cases are restored by then, nothing is painted.
constexpr char kKillVariable[] = "RAVELUNE_TEST_KILL_AT_FIRST_PAINT";

class KillAtFirstPaint final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            std::raise(SIGKILL);
        return QObject::eventFilter(watched, event);
    }
};

void armKill() {
    if (qEnvironmentVariableIsSet(kKillVariable))
        qApp->installEventFilter(new KillAtFirstPaint);
}
Q_COREAPP_STARTUP_FUNCTION(armKill)

Run runProgram(const QString& dataHome, bool killAtFirstPaint) {
    QProcessEnvironment env = environmentFor(dataHome);
    if (killAtFirstPaint)
        env.insert(QLatin1String(kKillVariable), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {});
    return finish(&process);
}

Json storedList(const QString& dataHome) {
    const auto stores = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(
        dataHome + QStringLiteral("/fr.velmar.ostrel/ravelune.sqlite3")));
    return parseJson(*stores->kv().get(store::keys::workspaces)).value_or(Json());
}

bool holdsWorkspace(const Json& list, const Json& entry) {
    for (const Json& stored : list["workspaces"]) {
        if (stored == entry)
            return true;
    }
    return false;
}

} // namespace

class TestFailedStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startKilledBeforeItsFirstFrame();
};

void TestFailedStart::startKilledBeforeItsFirstFrame() {
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    const QString markers = data + QStringLiteral("/fr.velmar.ostrel/starts");
    // An earlier run left a new case with typed content, only in the list.
    const Json local{
        {"id", "ws_7"},       {"label", "Nouveau"},
        {"ref", ""},          {"dateEffet", nullptr},
        {"motoMode", false},  {"modeAN", false},
        {"lastActivated", 0}, {"localData", {{store::workspaceKeys::commentaire, "À rappeler"}}}};
    {
        auto stores = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(
            data + QStringLiteral("/fr.velmar.ostrel/ravelune.sqlite3")));
        stores->kv().set(
            store::keys::workspaces,
            dumpCompact(
                Json{{"counter", 7}, {"activeId", "ws_7"}, {"workspaces", Json::array({local})}}));
    }

    const Run killed = runProgram(data, true);
    QCOMPARE(killed.exit, QProcess::CrashExit);
    QCOMPARE(QDir(markers).entryList(QDir::Files).size(), 1);

    // The next start paints, says the last one failed, and opens a case of its own.
    const Run safe = runProgram(data, false);
    QCOMPARE(safe.exit, QProcess::NormalExit);
    QCOMPARE(safe.status, 0);
    QVERIFY2(safe.stderrText.contains(QStringLiteral("ravelune-startup painted-at-ms=")),
             qPrintable(safe.stderrText));
    // Under its category, as every console line of the program.
    QVERIFY2(safe.stderrText.contains(
                 QStringLiteral("[ravelune.store] an earlier start ended before its first frame")),
             qPrintable(safe.stderrText));
    const Json afterSafe = storedList(data);
    QVERIFY(holdsWorkspace(afterSafe, local));
    QCOMPARE(afterSafe["workspaces"].size(), std::size_t(2));
    QVERIFY(afterSafe["activeId"] != "ws_7");
    QCOMPARE(QDir(markers).entryList(QDir::Files), QStringList());

    // The one after restores them all as usual.
    const Run next = runProgram(data, false);
    QCOMPARE(next.status, 0);
    QVERIFY(!next.stderrText.contains(QStringLiteral("earlier start ended")));
    const Json afterNext = storedList(data);
    QCOMPARE(afterNext["workspaces"].size(), std::size_t(2));
    QCOMPARE(QDir(markers).entryList(QDir::Files), QStringList());
}

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsSet(kLaunchVariable))
        return host::launch(argc, argv);
    QApplication application(argc, argv);
    TestFailedStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_failed_start.moc"
