#pragma once

#include <QLoggingCategory>

namespace ravelune::store {

// Console lines of the open-case session ("antecedents"): the workspace manager's.
Q_DECLARE_LOGGING_CATEGORY(lcSession)

} // namespace ravelune::store
