/*
 * Holds the one definition behind the category declared in the header.
 */
#include "ui/appearance/Logging.h"

namespace ravelune::ui {

Q_LOGGING_CATEGORY(lcAppearance, "ravelune.ui.appearance")

} // namespace ravelune::ui
