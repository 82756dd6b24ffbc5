/*
 * Defines the logging category that the start-up sequence writes its warnings to.
 */
#include "app/Logging.h"

namespace ravelune::app {

Q_LOGGING_CATEGORY(lcApp, "ravelune.app")

} // namespace ravelune::app
