#include "host/StartupFailure.h"

#include "host/Logging.h"
#include "ravelune/Identity.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace ravelune::host {

namespace {

QtMessageHandler g_previousHandler = nullptr;
// Platform warnings seen during the start: they name the cause that the fatal message hides
// ("could not connect to display" before "no Qt platform plugin could be initialized").
QStringList g_platformWarnings;

void duringStartup(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        QStringList reason = g_platformWarnings;
        reason << message.section(QLatin1Char('\n'), 0, 0).trimmed();
        reportStartupFailure(reason.join(QStringLiteral("; ")));
        std::_Exit(kStartupFailureStatus);
    }
    if (type == QtWarningMsg && context.category &&
        QLatin1String(context.category).startsWith(QLatin1String("qt.qpa")))
        g_platformWarnings << message.trimmed();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

int reportStartupFailure(const QString& reason) {
    // Written directly: a fatal message of the toolkit is being handled, and the logging that
    // would print it is the one that gave up.
    const QString line = QStringLiteral("erreur au lancement de ") +
                         QLatin1String(identity::productName) + QStringLiteral(": ") + reason +
                         QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    return kStartupFailureStatus;
}

StartupFailureGuard::StartupFailureGuard() {
    g_platformWarnings.clear();
    g_previousHandler = qInstallMessageHandler(duringStartup);
}

StartupFailureGuard::~StartupFailureGuard() {
    release();
}

void StartupFailureGuard::release() {
    // The destructor calls release too; without this test it would install the null handler left
    // by an earlier call.
    if (!m_active)
        return;
    m_active = false;
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
}

} // namespace ravelune::host
