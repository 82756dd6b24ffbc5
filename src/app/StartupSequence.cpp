#include "app/StartupSequence.h"

#include "store/WorkspaceManager.h"

#include <QDebug>
#include <exception>

namespace ravelune::app {

namespace {

void runStep(const char* name, const std::function<void()>& step) {
    if (!step)
        return;
    try {
        step();
    } catch (const std::exception& error) {
        qWarning().noquote()
            << QStringLiteral("[demarrage] étape %1 interrompue :").arg(QLatin1String(name))
            << QString::fromUtf8(error.what());
    }
}

} // namespace

void runStartupSequence(const StartupSteps& steps) {
    runStep("apparence", steps.appearance);
    runStep("configuration", steps.configuration);
    runStep("espaces", steps.openCases);
    runStep("fermeture", steps.registerHideHandler);
    runStep("mise à jour", steps.updateCheck);
}

void restoreOrOpenCase(store::WorkspaceManager& manager) {
    // A restored list can come back empty (every case dropped): the program never runs without
    // a case.
    if (!manager.restoreFromLS() || manager.count() == 0)
        manager.wsAdd();
}

} // namespace ravelune::app
