/*
 * Gathers once the services shared by the case panels, then builds a panel for a record on
 * request. The constructor fills the services, with the column widths and the timers, and then
 * sets the factories of the three columns. The panels work with objects held here, so this one
 * must outlive them.
 */
#include "ui/workspace/WorkspacePanels.h"

#include "store/LocalStores.h"
#include "store/TimerScheduler.h"
#include "ui/history/HistoryColumn.h"
#include "ui/timeline/FriseSection.h"
#include "ui/timeline/PeriodesColumn.h"
#include "ui/workspace/LargeursColonnes.h"
#include "ui/workspace/WorkspacePanel.h"

namespace ravelune::ui {

namespace {

store::TimerScheduler& chooseTimers(store::TimerScheduler* given,
                                    std::unique_ptr<store::TimerScheduler>& owned) {
    // A given scheduler stays the caller's; otherwise the new one is kept in owned, which must
    // live as long as the returned reference is used.
    if (given)
        return *given;
    owned = store::makeQtTimerScheduler();
    return *owned;
}

} // namespace

// Members are initialised in the order of their declaration: m_largeurs and m_ownTimers must come
// before m_services, whose initialiser uses both.
WorkspacePanels::WorkspacePanels(const Appearance& appearance, store::WorkspaceManager& manager,
                                 store::LocalStores& stores,
                                 std::function<void(const QString& wsId)> requestClear,
                                 store::TimerScheduler* timers, QObject* parent)
    : QObject(parent), m_largeurs(std::make_unique<LargeursColonnes>(stores.preferences())),
      m_services{.appearance = appearance,
                 .manager = manager,
                 .config = stores.config(),
                 .largeurs = *m_largeurs,
                 .timers = chooseTimers(timers, m_ownTimers),
                 .requestClear = std::move(requestClear),
                 .colonnes = {},
                 .clipboard = {},
                 .tellFailure = {}} {
    // The history form fills the left column of every panel, the period table the middle one.
    m_services.colonnes.history = historyFormFactory(appearance, manager, stores.config());
    m_services.colonnes.periodes = periodesTableFactory(appearance, manager, stores.config());
    // The timeline fills the right column, above the comment.
    m_services.colonnes.frise =
        friseSectionFactory(appearance, manager, stores.config(), m_services.timers);
}

WorkspacePanels::~WorkspacePanels() = default;

// Each call makes a new panel, owned by parent when one is given.
QWidget* WorkspacePanels::build(store::WorkspaceRecord& ws, QWidget* parent) {
    return new WorkspacePanel(m_services, ws, parent);
}

} // namespace ravelune::ui
