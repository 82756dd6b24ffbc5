#include "session/Logging.h"

namespace ravelune::store {

Q_LOGGING_CATEGORY(lcSession, "ravelune.session")

} // namespace ravelune::store
