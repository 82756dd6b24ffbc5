#pragma once

namespace ravelune::host {

// Exit status of a start that failed before the window could be shown.
inline constexpr int kStartupFailureStatus = 101;

// Creates the application and its window and runs the event loop.
int launch(int argc, char* argv[]);

} // namespace ravelune::host
