#pragma once

#include "app/ContentArea.h"
#include "ui/settings/AgencyServices.h"

#include <QMainWindow>
#include <functional>
#include <memory>

namespace ravelune::store {
class IntegrityCheck;
class LocalStores;
class PasswordVault;
class StartMarkers;
class TimerScheduler;
class WorkspaceManager;
} // namespace ravelune::store

namespace ravelune::ui {
class Appearance;
class ContratFinder;
class ConfirmStore;
class FocusRing;
class HoverTip;
class RaveluneParametres;
class ToolsBar;
class WsActionRequests;
class WorkspacePanels;
class WorkspaceTabs;
} // namespace ravelune::ui

namespace ravelune::app {

class AppHeader;
class FirstFrame;
class ShellKeyboard;
class ShellTabBar;
class StartRecovery;
class StartRecoveryBanner;
class StoreBanner;
class UpdateState;

// The single window "main" and the shell inside it: header, tab bar, the active case's panel,
// and above them the close-or-clear question, the confirmation, the hover tip and the settings.
// It owns the services every part of the screen shares. The start-up sequence runs when the
// window is first shown, before its first frame.
class MainWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    // `timers` drives the manager's delayed saves (tests pass their own); none: real timers.
    explicit MainWindow(store::LocalStores& stores, store::TimerScheduler* timers = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    ui::Appearance& appearance() { return *m_appearance; }
    store::WorkspaceManager& manager() { return *m_manager; }
    store::LocalStores& stores() { return m_stores; }
    UpdateState& updateState() { return *m_update; }
    ui::ConfirmStore& confirmStore() { return *m_confirm; }
    ui::WsActionRequests& actionRequests() { return *m_requests; }
    ContentArea& content() { return *m_content; }
    // What is told after a start that failed before its first frame, and the cases it lists.
    StartRecovery& startRecovery() { return *m_recovery; }
    ui::HoverTip& hoverTip() { return *m_hoverTip; }
    // The settings dialog, made at its first opening (or now).
    ui::RaveluneParametres& parametres();
    // The settings' agency sharing: the keyring holding the server's password, the connection
    // test and the sending of the cases, which reach the server where the window cannot.
    void setAgency(store::PasswordVault& vault, ui::AgencyServices::Test test,
                   ui::AgencyServices::Upload upload);
    // The ring around the control the keyboard brought the focus to.
    ui::FocusRing& focusRing() { return *m_focusRing; }
    // What every case panel shares (column widths, column contents).
    ui::WorkspacePanels& panels() { return *m_panels; }

    // What builds the panel of the active case.
    void setPanelFactory(PanelFactory factory);
    // Started at the end of the start-up sequence and not waited for.
    void setUpdateCheck(std::function<void()> check) { m_updateCheck = std::move(check); }
    // The markers that tell a start that never painted (none: every start restores the open
    // cases). Given before the window is first shown; they outlive it.
    void setStartMarkers(store::StartMarkers* markers) { m_startMarkers = markers; }
    // Before a restart: the field being edited commits and everything pending is written.
    // False when some typed content still could not be written.
    bool flushForRestart();

    // Whether the settings dialog is shown.
    bool ouvert() const { return m_ouvert; }
    void setOuvert(bool ouvert);
    // The next hide must leave the stored open cases untouched (restart after a restore).
    void skipPersistOnNextHide() { m_skipPersist = true; }
    bool isStarted() const { return m_started; }

Q_SIGNALS:
    // A backup was restored: the interface must start again over the store (the open cases of
    // this run are not written).
    void restartRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Coming back to the window, the broker learns whether another window saved over the case.
    void changeEvent(QEvent* event) override;
    // Writes what is pending first; asks before closing when some typed content still could not
    // be written, and stays open while the question is on screen.
    void closeEvent(QCloseEvent* event) override;

private:
    // The construction's steps, in their order: the frame and its first look, the widget tree,
    // the case panels, what floats above the content, then the connections.
    void setUpFrame();
    QWidget& buildShell();
    void buildPanels();
    void buildOverlays(QWidget& root);
    void connectShell();
    void runStartup();
    // This window's marker stays until its next frame is painted.
    void guardUntilPainted();
    void finishStartGuard();
    void setApplicationFont();
    void setWindowSheet(QWidget& root);
    void applyAppearance();
    void persistOnHide();
    bool settingsBusy() const;

    store::LocalStores& m_stores;
    std::unique_ptr<ui::Appearance> m_appearance;
    std::unique_ptr<store::WorkspaceManager> m_manager;
    std::unique_ptr<UpdateState> m_update;
    // Looks for damage in the store's file once the window is shown.
    std::unique_ptr<store::IntegrityCheck> m_integrity;
    std::unique_ptr<ui::ConfirmStore> m_confirm;
    std::unique_ptr<ui::WsActionRequests> m_requests;
    std::unique_ptr<StartRecovery> m_recovery;
    store::StartMarkers* m_startMarkers = nullptr;
    FirstFrame* m_nextFrame = nullptr;
    bool m_markerArmedHere = false;
    AppHeader* m_header = nullptr;
    ui::ContratFinder* m_finder = nullptr;
    ui::WorkspaceTabs* m_tabs = nullptr;
    ShellTabBar* m_tabBar = nullptr;
    ui::ToolsBar* m_tools = nullptr;
    StoreBanner* m_storeBanner = nullptr;
    StartRecoveryBanner* m_recoveryBanner = nullptr;
    ContentArea* m_content = nullptr;
    ui::WorkspacePanels* m_panels = nullptr;
    ui::HoverTip* m_hoverTip = nullptr;
    store::TimerScheduler* m_timers;
    ui::RaveluneParametres* m_settings = nullptr;
    std::unique_ptr<store::AgencySharingEditor> m_agencyEditor;
    ui::AgencyServices m_agency;
    ui::FocusRing* m_focusRing = nullptr;
    ShellKeyboard* m_keyboard = nullptr;
    std::function<void()> m_updateCheck;
    bool m_started = false;
    bool m_persistOnHide = false;
    bool m_skipPersist = false;
    bool m_ouvert = false;
    bool m_exitAsked = false;     // the question before closing is on screen
    bool m_exitConfirmed = false; // the user chose to close without the unsaved content
};

} // namespace ravelune::app
