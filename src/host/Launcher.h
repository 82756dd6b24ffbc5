#pragma once

#include "host/StartupFailure.h"

namespace ravelune::host {

// Creates the application and its single window over the user's store and runs the event loop.
// A start that fails (no display, a store that cannot be created) ends with the failure line on
// standard error and kStartupFailureStatus, without a dialog.
int launch(int argc, char* argv[]);

} // namespace ravelune::host
