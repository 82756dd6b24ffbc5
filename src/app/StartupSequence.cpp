#include "app/StartupSequence.h"

#include "app/Logging.h"
#include "session/WorkspaceManager.h"
#include "store/StoreError.h"

namespace ravelune::app {

namespace {

void runStep(const char* name, const std::function<void()>& step) {
    if (!step)
        return;
    try {
        step();
    } catch (const store::StoreError& error) {
        // A store failing at one step leaves the later ones to run on defaults.
        qCWarning(lcApp).noquote()
            << "start-up step" << name << "interrupted:" << QString::fromUtf8(error.what());
    }
}

} // namespace

void runStartupSequence(const StartupSteps& steps) {
    runStep("appearance", steps.appearance);
    runStep("configuration", steps.configuration);
    runStep("open cases", steps.openWorkspaces);
    runStep("hide handler", steps.registerHideHandler);
    runStep("update check", steps.updateCheck);
}

void restoreOrOpenWorkspace(store::WorkspaceManager& manager) {
    // A restored list can come back empty (every case dropped): the program never runs without
    // a case.
    if (!manager.restoreFromLS() || manager.count() == 0)
        manager.wsAdd();
}

void openWorkspaceWithoutRestore(store::WorkspaceManager& manager) {
    manager.wsAdd();
}

} // namespace ravelune::app
