#include "host/ProcessControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune::host;

namespace {

// Set in the environment of a copy of this program that restarts itself instead of testing.
constexpr char kChildVariable[] = "RAVELUNE_TEST_RESTART";

// First start: asks for the restart with "again <marker>" and ends with the status the event
// loop gives. Second start: writes the marker.
int runChild(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("again")) {
        QFile marker(arguments.value(2));
        return marker.open(QIODevice::WriteOnly) ? 0 : 1;
    }
    const ProcessControl process(QCoreApplication::applicationFilePath(),
                                 {QStringLiteral("again"), arguments.value(1)});
    QMetaObject::invokeMethod(
        &application, [&process] { process.restart(); }, Qt::QueuedConnection);
    return application.exec() == 0 ? 0 : 2;
}

} // namespace

class TestProcessControl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restartStartsTheSameProgramAgain();
    void refusedRestartKeepsTheRun();
};

void TestProcessControl::restartStartsTheSameProgramAgain() {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("second-start"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {marker});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    // The second start runs detached from the first.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 30000);
}

void TestProcessControl::refusedRestartKeepsTheRun() {
    const ProcessControl process(QStringLiteral("/nonexistent/ravelune"), {});
    QVERIFY(!process.restart());
}

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runChild(argc, argv);
    QCoreApplication application(argc, argv);
    TestProcessControl test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_process_control.moc"
