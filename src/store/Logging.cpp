/*
 * Defines the logging category that the header declares for its users.
 */
#include "store/Logging.h"

namespace ravelune::store {

Q_LOGGING_CATEGORY(lcStore, "ravelune.store")

} // namespace ravelune::store
