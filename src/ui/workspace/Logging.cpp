#include "ui/workspace/Logging.h"

namespace ravelune::ui {

Q_LOGGING_CATEGORY(lcCaseScreen, "ravelune.ui.workspace")

} // namespace ravelune::ui
