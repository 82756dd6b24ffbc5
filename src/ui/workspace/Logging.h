#pragma once

#include <QLoggingCategory>

namespace ravelune::ui {

// Console lines of the case screen ("ravelune.ui.workspace").
Q_DECLARE_LOGGING_CATEGORY(lcWorkspaceScreen)

} // namespace ravelune::ui
