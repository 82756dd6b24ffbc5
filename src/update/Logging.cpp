#include "update/Logging.h"

namespace ravelune::update {

// Named by the tag the self-update's console lines have always carried.
Q_LOGGING_CATEGORY(lcUpdate, "maj")

} // namespace ravelune::update
