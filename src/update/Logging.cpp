#include "update/Logging.h"

namespace ravelune::update {

Q_LOGGING_CATEGORY(lcUpdate, "ravelune.update")

} // namespace ravelune::update
