#pragma once

#include "host/StartupFailure.h"

#include <functional>
#include <memory>

class QApplication;

namespace ravelune::app {
class MainWindow;
}
namespace ravelune::store {
class LocalStores;
}

namespace ravelune::host {

// What starting the interface again needs: the stores opened anew, and what the launcher gives
// every window it builds (its update check).
struct InterfaceRestart {
    std::function<std::unique_ptr<store::LocalStores>()> openStores;
    std::function<void(app::MainWindow&)> equip;
};

// After a restored backup the window asks for the interface to start again: new stores (nothing
// kept in memory from before) and a new window, built and shown in place of the old one, which
// goes with its stores without writing its open cases. `stores` and `window` are the launcher's,
// replaced in place; a restart that cannot be built keeps the window there.
void restartOnRequest(std::unique_ptr<store::LocalStores>& stores,
                      std::unique_ptr<app::MainWindow>& window, InterfaceRestart restart);

// What the program says of itself to the system (name, version, icon), and Qt's own texts in
// French; done once the application exists, before any window.
void prepareApplication(QApplication& application);

// Creates the application and its single window over the user's store and runs the event loop.
// A start that fails (no display, a store that cannot be created) ends with the failure line on
// standard error and kStartupFailureStatus, without a dialog.
int launch(int argc, char* argv[]);

} // namespace ravelune::host
