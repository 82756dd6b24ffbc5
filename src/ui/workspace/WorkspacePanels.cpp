#include "ui/workspace/WorkspacePanels.h"

#include "store/LocalStores.h"
#include "store/TimerScheduler.h"
#include "ui/timeline/PeriodesColonne.h"
#include "ui/workspace/LargeursColonnes.h"
#include "ui/workspace/WorkspacePanel.h"

namespace ravelune::ui {

namespace {

store::TimerScheduler& choisir(store::TimerScheduler* donnes,
                               std::unique_ptr<store::TimerScheduler>& propres) {
    if (donnes)
        return *donnes;
    propres = store::makeQtTimerScheduler();
    return *propres;
}

} // namespace

WorkspacePanels::WorkspacePanels(const Appearance& appearance, store::WorkspaceManager& manager,
                                 store::LocalStores& stores,
                                 std::function<void(const QString& wsId)> requestClear,
                                 store::TimerScheduler* timers, QObject* parent)
    : QObject(parent), m_largeurs(std::make_unique<LargeursColonnes>(stores.preferences())),
      m_services{.appearance = appearance,
                 .manager = manager,
                 .config = stores.config(),
                 .largeurs = *m_largeurs,
                 .timers = choisir(timers, m_ownTimers),
                 .requestClear = std::move(requestClear),
                 .colonnes = {},
                 .pressePapiers = {}} {
    // The period table fills the middle column of every panel.
    m_services.colonnes.periodes = fabriquePeriodesTable(appearance, manager, stores.config());
}

WorkspacePanels::~WorkspacePanels() = default;

QWidget* WorkspacePanels::construire(store::WorkspaceRecord& ws, QWidget* parent) {
    return new WorkspacePanel(m_services, ws, parent);
}

} // namespace ravelune::ui
