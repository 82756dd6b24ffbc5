/*
 * Defines the "ravelune.host" logging category and installs the console pattern process-wide.
 */
#include "host/Logging.h"

namespace ravelune::host {

Q_LOGGING_CATEGORY(lcHost, "ravelune.host")

void installMessagePattern() {
    qSetMessagePattern(QLatin1String(kMessagePattern));
}

} // namespace ravelune::host
