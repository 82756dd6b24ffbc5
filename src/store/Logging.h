#pragma once

#include <QLoggingCategory>

namespace ravelune::store {

// Console lines of the store layer ("ravelune.store").
Q_DECLARE_LOGGING_CATEGORY(lcStore)

} // namespace ravelune::store
