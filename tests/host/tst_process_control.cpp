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

// First start ("restart" or "handover" <marker>): starts this program again with
// "again <marker>", by a restart or by handing over to it as to another program, and ends with
// the status the event loop gives. Second start: writes the marker.
int runChild(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("again")) {
        QFile marker(arguments.value(2));
        return marker.open(QIODevice::WriteOnly) ? 0 : 1;
    }
    const QStringList again{QStringLiteral("again"), arguments.value(2)};
    if (arguments.value(1) == QLatin1String("handover")) {
        // A run whose own executable is gone: only the program handed over to can start.
        const ProcessControl process(QStringLiteral("/nonexistent/ravelune"), {});
        QMetaObject::invokeMethod(
            &application,
            [&process, &again] {
                process.handOver(QCoreApplication::applicationFilePath(), again);
            },
            Qt::QueuedConnection);
        return application.exec() == 0 ? 0 : 2;
    }
    const ProcessControl process(QCoreApplication::applicationFilePath(), again);
    QMetaObject::invokeMethod(
        &application, [&process] { process.restart(); }, Qt::QueuedConnection);
    return application.exec() == 0 ? 0 : 2;
}

} // namespace

class TestProcessControl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endStartsTheNextProgram_data();
    void endStartsTheNextProgram();
    void refusedRestartKeepsTheRun();
};

void TestProcessControl::endStartsTheNextProgram_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("restart: the same program again") << QStringLiteral("restart");
    QTest::newRow("hand over: the program given") << QStringLiteral("handover");
}

void TestProcessControl::endStartsTheNextProgram() {
    QFETCH(QString, mode);
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("second-start"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {mode, marker});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    // The second start runs detached from the first.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 30000);
}

void TestProcessControl::refusedRestartKeepsTheRun() {
    const ProcessControl process(QStringLiteral("/nonexistent/ravelune"), {});
    QVERIFY(!process.restart());
    QVERIFY(!process.handOver(QStringLiteral("/nonexistent/installer"), {}));
}

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runChild(argc, argv);
    QCoreApplication application(argc, argv);
    TestProcessControl test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_process_control.moc"
