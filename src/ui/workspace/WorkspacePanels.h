#pragma once

#include "ui/common/PanelServices.h"

#include <QObject>
#include <memory>

namespace ravelune::store {
class LocalStores;
}

namespace ravelune::ui {

// What every case panel of the window shares — the column widths, the panels' timers, the
// column contents — and the factory the shell's content area calls (`build`) to make the panel
// of the active case.
class WorkspacePanels final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspacePanels)

public:
    // `timers` null: real timers.
    WorkspacePanels(const Appearance& appearance, store::WorkspaceManager& manager,
                    store::LocalStores& stores,
                    std::function<void(const QString& wsId)> requestClear,
                    store::TimerScheduler* timers = nullptr, QObject* parent = nullptr);
    ~WorkspacePanels() override;

    // The panel of a case (a WorkspacePanel).
    QWidget* build(store::WorkspaceRecord& ws, QWidget* parent);

    LargeursColonnes& largeurs() { return *m_largeurs; }
    void setTellFailure(std::function<void(const QString& title, const QString& message)> tell) {
        m_services.tellFailure = std::move(tell);
    }

private:
    std::unique_ptr<store::TimerScheduler> m_ownTimers;
    std::unique_ptr<LargeursColonnes> m_largeurs;
    PanelServices m_services;
};

} // namespace ravelune::ui
