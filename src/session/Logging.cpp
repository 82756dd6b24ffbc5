#include "session/Logging.h"

namespace ravelune::store {

// Named by the tag the workspace manager's console lines have always carried.
Q_LOGGING_CATEGORY(lcSession, "antecedents")

} // namespace ravelune::store
