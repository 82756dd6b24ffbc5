#include "host/ProcessControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace ravelune::host {

ProcessControl::ProcessControl(QString executablePath, QStringList arguments)
    : m_executablePath(std::move(executablePath)), m_arguments(std::move(arguments)) {}

bool ProcessControl::restart() const {
    return handOver(m_executablePath, m_arguments);
}

bool ProcessControl::handOver(const QString& program, const QStringList& arguments) const {
    if (!QProcess::startDetached(program, arguments, QDir::currentPath()))
        return false;
    // The window goes with the launcher's usual end, which writes the open cases.
    QCoreApplication::exit(0);
    return true;
}

} // namespace ravelune::host
