#pragma once

#include <QLoggingCategory>

namespace ravelune::app {

// Console lines of the application shell ("ravelune.app").
Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace ravelune::app
