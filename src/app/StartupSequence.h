#pragma once

#include <functional>

namespace ravelune::store {
class WorkspaceManager;
}

namespace ravelune::app {

// The steps the shell runs once when it is first shown, each after the previous one.
struct StartupSteps {
    std::function<void()> appearance;          // stored mode, accent, theme and font
    std::function<void()> configuration;       // rule configuration, legacy keys migrated once
    std::function<void()> openWorkspaces;      // the stored open cases, or one new case
    std::function<void()> registerHideHandler; // the list of open cases written at window hide
    std::function<void()> updateCheck;         // started, not waited for
};

// Runs the steps in order. A step handles its own failures; should one still throw, it is
// logged and the next steps run all the same.
void runStartupSequence(const StartupSteps& steps);

// The third step: restores the stored list, and opens a new case when nothing came back.
void restoreOrOpenWorkspace(store::WorkspaceManager& manager);
// The third step after a start that did not reach its first frame: the stored cases stay in the
// list unopened (they may be what brought that start down), and one new case opens.
void openWorkspaceWithoutRestore(store::WorkspaceManager& manager);

} // namespace ravelune::app
