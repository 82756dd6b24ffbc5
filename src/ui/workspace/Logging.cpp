/*
 * Defines the logging category that messages about the case screen are written to.
 */
#include "ui/workspace/Logging.h"

namespace ravelune::ui {

Q_LOGGING_CATEGORY(lcWorkspaceScreen, "ravelune.ui.workspace")

} // namespace ravelune::ui
