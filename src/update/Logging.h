#pragma once

#include <QLoggingCategory>

namespace ravelune::update {

// Console lines of the update check ("maj").
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

} // namespace ravelune::update
