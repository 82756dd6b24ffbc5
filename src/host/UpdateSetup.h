#pragma once

namespace ravelune::app {
class MainWindow;
}

namespace ravelune::host {

class ProcessControl;

// Gives the window its update check: the client built with the update address and key of this
// build, the interface-side service over it, and the restart through `process`. A build without
// an update address checks nothing. What it creates goes with the window.
void attachUpdate(app::MainWindow& window, const ProcessControl& process);

} // namespace ravelune::host
