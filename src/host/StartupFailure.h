#pragma once

#include <QString>

namespace ravelune::host {

// Exit status of a start that failed before the window could be shown.
inline constexpr int kStartupFailureStatus = 101;

// Writes "erreur au lancement de Ravelune: " and the reason on standard error, and yields the
// failure status. The program has
// no console window and shows no dialog: the user only sees that the window does not open.
int reportStartupFailure(const QString& reason);

// From creation to `release`, a fatal message of the toolkit (no display, no usable platform)
// ends the process as a start-up failure instead of an abort. Other messages pass on as usual.
class StartupFailureGuard final {
    Q_DISABLE_COPY_MOVE(StartupFailureGuard)

public:
    StartupFailureGuard();
    ~StartupFailureGuard();
    void release();

private:
    bool m_active = true;
};

} // namespace ravelune::host
