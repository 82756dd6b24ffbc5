#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace ravelune::testing {

// Set in the environment of a copy of the test program that runs the real launcher instead of
// the tests: a start of the executable, under an environment each test chooses.
inline constexpr char kLaunchVariable[] = "RAVELUNE_TEST_RUN_LAUNCHER";

// How one start of the program ended; a start that never ended keeps the defaults.
struct Run {
    int status = -1;
    QProcess::ExitStatus exit = QProcess::CrashExit;
    QString stderrText;
};

// The program's environment for one start: its data under `dataHome`, never the user's own,
// closed at its first frame, and its own console pattern whatever the shell running the tests
// sets.
inline QProcessEnvironment environmentFor(const QString& dataHome) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kLaunchVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("HOME"), dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RAVELUNE_STARTUP_PROBE"), QStringLiteral("close"));
    env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    return env;
}

inline QProcess* startProgram(const QProcessEnvironment& env, QObject* owner) {
    auto* process = new QProcess(owner);
    process->setProcessEnvironment(env);
    process->start(QCoreApplication::applicationFilePath(), {});
    return process;
}

inline Run finish(QProcess* process) {
    Run run;
    if (!process->waitForFinished(60000))
        return run;
    run.status = process->exitCode();
    run.exit = process->exitStatus();
    run.stderrText = QString::fromLocal8Bit(process->readAllStandardError());
    return run;
}

} // namespace ravelune::testing
