#pragma once

#include <QString>
#include <QStringList>

namespace ravelune::host {

// Process control offered to the interface: a restart, never a plain exit.
class ProcessControl final {
public:
    // `executablePath` and `arguments` are those of this run, taken at start-up: once an update
    // has replaced the file, the running process no longer knows its path by itself.
    ProcessControl(QString executablePath, QStringList arguments);

    // Starts the executable again and ends the event loop; false (and nothing ends) when the
    // new process cannot be started.
    bool restart() const;

    // Starts `program` in the place of this run and ends the event loop: an installer that must
    // find the executable free, and starts the new version itself once done. False (and nothing
    // ends) when it cannot be started.
    bool handOver(const QString& program, const QStringList& arguments) const;

    const QString& executablePath() const { return m_executablePath; }

private:
    QString m_executablePath;
    QStringList m_arguments;
};

} // namespace ravelune::host
