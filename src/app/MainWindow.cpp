#include "app/MainWindow.h"

#include "app/AppHeader.h"
#include "app/FirstFrame.h"
#include "app/ShellKeyboard.h"
#include "app/ShellTabBar.h"
#include "app/StartRecovery.h"
#include "app/StartRecoveryBanner.h"
#include "app/StartupSequence.h"
#include "app/StoreBanner.h"
#include "app/WindowTitle.h"
#include "app/WorkspaceFocus.h"
#include "ravelune/Identity.h"
#include "session/AgencyReturn.h"
#include "session/WorkspaceManager.h"
#include "store/IntegrityCheck.h"
#include "store/LocalStores.h"
#include "store/StartMarkers.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/FocusRing.h"
#include "ui/appearance/HoverTip.h"
#include "ui/appearance/LaidOutTextStyle.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/ConfirmDialog.h"
#include "ui/common/ConfirmStore.h"
#include "ui/common/ModalFocus.h"
#include "ui/common/PanelStyle.h"
#include "ui/finder/ContratFinder.h"
#include "ui/settings/RaveluneParametres.h"
#include "ui/tools/ToolsBar.h"
#include "ui/workspace/CloseTexts.h"
#include "ui/workspace/WorkspacePanels.h"
#include "ui/workspace/WorkspaceTabs.h"
#include "ui/workspace/WsActionModal.h"
#include "ui/workspace/WsActionRequests.h"
#include "update/UpdateState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ravelune::app {

namespace {

constexpr QSize kInitialSize(1500, 940);
constexpr QSize kMinimumSize(1050, 700);
// What the window shows before its content has painted (the frame's own background).
constexpr QRgb kBackgroundBeforePaint = 0xff11161e;

std::unique_ptr<store::WorkspaceManager> makeManager(store::LocalStores& stores,
                                                     store::TimerScheduler* timers) {
    return timers ? std::make_unique<store::WorkspaceManager>(stores, *timers)
                  : std::make_unique<store::WorkspaceManager>(stores);
}

} // namespace

MainWindow::MainWindow(store::LocalStores& stores, store::TimerScheduler* timers, QWidget* parent)
    : QMainWindow(parent), m_stores(stores),
      m_appearance(std::make_unique<ui::Appearance>(stores.kv())),
      m_manager(makeManager(stores, timers)), m_update(std::make_unique<UpdateState>()),
      m_confirm(std::make_unique<ui::ConfirmStore>()),
      m_requests(std::make_unique<ui::WsActionRequests>(*m_manager)),
      m_recovery(std::make_unique<StartRecovery>(*m_manager)), m_timers(timers) {
    // Before any widget: they are all drawn through it.
    ui::LaidOutTextStyle::install();
    setUpFrame();
    QWidget& root = buildShell();
    buildPanels();
    buildOverlays(root);
    connectShell();
    if (store::AgencyStatus* agency = stores.agencyStatus())
        store::saveWaitingWorkspacesOnReturn(*agency, *m_manager);
}

void MainWindow::setUpFrame() {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QLatin1String(identity::productName));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QPalette before = palette();
    before.setColor(QPalette::Window, QColor::fromRgba(kBackgroundBeforePaint));
    setPalette(before);
    // Dark from the very first frame when the store says so. Decided, with the application's
    // font and the window's sheet, before the widgets under it exist: each widget then takes
    // its look once, when first shown, instead of being restyled after.
    m_appearance->applyFirstPaint();
    setApplicationFont();
}

QWidget& MainWindow::buildShell() {
    auto* root = new QWidget(this);
    root->setObjectName(QStringLiteral("shellRoot"));
    root->setAttribute(Qt::WA_StyledBackground);
    setWindowSheet(*root);
    m_header = new AppHeader(*m_appearance, *m_update, root);
    m_finder = new ui::ContratFinder(*m_appearance, m_stores, m_header);
    m_header->setSearch(m_finder);
    m_header->setSharedWithAgency(m_stores.agencyStatus() != nullptr);
    m_tabs = new ui::WorkspaceTabs(*m_appearance, *m_manager, *m_confirm);
    m_tabBar = new ShellTabBar(m_tabs, root);
    // The quick tools before the tabs; their panels float over the whole window.
    m_tools = new ui::ToolsBar(*m_appearance, m_stores, *root);
    m_tabBar->addTools(m_tools);
    m_content = new ContentArea(*m_manager, root);
    m_storeBanner =
        new StoreBanner(*m_appearance, m_stores.health(), root, m_stores.agencyStatus());
    m_integrity = std::make_unique<store::IntegrityCheck>(m_stores.kv(), m_stores.health());
    m_recoveryBanner = new StartRecoveryBanner(*m_appearance, *m_recovery, root);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_tabBar);
    column->addWidget(m_storeBanner);
    column->addWidget(m_recoveryBanner);
    column->addWidget(m_content, 1);
    setCentralWidget(root);
    return *root;
}

void MainWindow::buildPanels() {
    // The panel of the active case.
    m_panels = new ui::WorkspacePanels(
        *m_appearance, *m_manager, m_stores,
        [this](const QString& wsId) { m_requests->requestClear(wsId); }, m_timers, this);
    m_panels->setTellFailure([this](const QString& title, const QString& message) {
        ui::ConfirmOptions notice;
        notice.titre = title;
        notice.message = message;
        notice.annuler = QStringLiteral("Compris");
        notice.confirmer.clear();
        m_confirm->demander(notice, [](bool) {});
    });
    m_content->setPanelFactory([panels = m_panels](store::WorkspaceRecord& ws, QWidget* into) {
        return panels->build(ws, into);
    });
}

void MainWindow::buildOverlays(QWidget& root) {
    // Above the content, in this order.
    new ui::WsActionModal(*m_appearance, *m_requests, *m_manager, &root);
    new ui::ConfirmDialog(*m_appearance, *m_confirm, &root);
    m_hoverTip = new ui::HoverTip(*m_appearance, &root);

    // Shortcuts and the Tab order; focus shown only when the keyboard brought it.
    // Both go with the widget tree, before the services they use.
    m_keyboard =
        new ShellKeyboard(root, *m_header, *m_tools, *m_tabs, *m_content, *m_manager, *m_requests);
    m_focusRing = new ui::FocusRing(*m_appearance, &root);
    // A dialog that closes after the control it was opened from went away (the panel of a case
    // closed meanwhile) gives the keys to the active case.
    ui::ModalFocus::of(*this).setFocusBehind([this] {
        if (QWidget* panel = m_content->panel())
            focusWorkspace(*panel);
    });
}

void MainWindow::connectShell() {
    connect(m_tabs, &ui::WorkspaceTabs::closeRequested, m_requests.get(),
            &ui::WsActionRequests::requestClose);
    connect(m_header, &AppHeader::settingsRequested, this, [this] { setOuvert(true); });
    connect(m_finder, &ui::ContratFinder::openRequested, this,
            [this](const QString& reference) { ui::openSavedContrat(*m_manager, reference); });
    // A case reopened by hand after a failed start is as risky as the restore was.
    m_nextFrame = new FirstFrame(*this, this);
    m_recovery->setBeforeReopen([this] { guardUntilPainted(); });
    // Ending the run without closing the window (a restart) still writes the open cases.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::persistOnHide);

    connect(m_appearance.get(), &ui::Appearance::changed, this, &MainWindow::applyAppearance);

    // The title names the active case, so that the window is told apart in the task bar.
    const auto refreshTitle = [this] { setWindowTitle(windowTitleFor(m_manager->activeWs())); };
    connect(m_manager.get(), &store::WorkspaceManager::activeWsChanged, this, refreshTitle);
    connect(m_manager.get(), &store::WorkspaceManager::workspacesChanged, this, refreshTitle);
    connect(m_manager.get(), &store::WorkspaceManager::workspaceChanged, this,
            [refreshTitle](const QString&, store::WorkspaceSections sections) {
                if (sections.testFlag(store::WorkspaceSection::Reference))
                    refreshTitle();
            });
}

MainWindow::~MainWindow() {
    // A window closed before it painted was answering all the same: no failed start to tell.
    finishStartGuard();
    // A field being edited commits when the window hides, while every service still lives; then
    // the widgets go, before the services they use. Deleted where they are: taken out of the
    // window first, every one of them would be restyled on its way out.
    hide();
    delete centralWidget();
}

void MainWindow::setPanelFactory(PanelFactory factory) {
    m_content->setPanelFactory(std::move(factory));
}

ui::RaveluneParametres& MainWindow::parametres() {
    if (m_settings)
        return *m_settings;
    // Nothing of it shows at start: made when first wanted, above the content (it raises itself
    // when it opens).
    m_settings = new ui::RaveluneParametres(
        *m_appearance, {m_stores.config(), m_stores.kv(), *m_confirm, m_stores.clock(), m_timers},
        centralWidget());
    if (m_agency.editor)
        m_settings->setAgency(m_agency);
    connect(m_settings, &ui::RaveluneParametres::closeRequested, this,
            [this] { setOuvert(false); });
    connect(m_settings, &ui::RaveluneParametres::restored, this, [this] {
        skipPersistOnNextHide();
        Q_EMIT restartRequested();
    });
    return *m_settings;
}

void MainWindow::setAgency(store::PasswordVault& vault, ui::AgencyServices::Test test,
                           ui::AgencyServices::Upload upload) {
    m_agencyEditor = std::make_unique<store::AgencySharingEditor>(m_stores.preferences(), vault);
    m_agency = {m_agencyEditor.get(), m_stores.agencyStatus() != nullptr, std::move(test),
                std::move(upload)};
    if (m_settings)
        m_settings->setAgency(m_agency);
}

bool MainWindow::settingsBusy() const {
    return m_settings && m_settings->busy();
}

void MainWindow::setOuvert(bool ouvert) {
    m_ouvert = ouvert;
    if (ouvert)
        parametres().openParametres();
    else if (m_settings)
        m_settings->hide();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!std::exchange(m_started, true)) {
        runStartup();
        // Once the window is up: a damaged file is told while a backup can still be made.
        QTimer::singleShot(0, m_integrity.get(), [this] { m_integrity->start(); });
    }
}

void MainWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    persistOnHide();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_manager && m_started)
        m_manager->checkStoredVersion(m_manager->activeWs());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A backup operation runs on the store: a restore would be lost, or mixed with the open cases
    // written on closing. The settings say why the window stays.
    if (settingsBusy()) {
        event->ignore();
        m_settings->showBusy();
        return;
    }
    // After a restore the stored cases replace the open ones: nothing of these is written.
    if (m_exitConfirmed || m_skipPersist) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    if (m_exitAsked)
        return;
    // The field being edited commits as it loses the focus, before anything is counted.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    std::vector<const store::WorkspaceRecord*> losing;
    for (const QString& wsId : m_manager->saveBeforeExit()) {
        if (const store::WorkspaceRecord* ws = m_manager->getWs(wsId))
            losing.push_back(ws);
    }
    if (losing.empty()) {
        QMainWindow::closeEvent(event);
        return;
    }
    m_exitAsked = true;
    m_confirm->demander(ui::exitConfirmation(losing), [this](bool confirmed) {
        m_exitAsked = false;
        if (!confirmed)
            return;
        m_exitConfirmed = true;
        close();
    });
}

bool MainWindow::flushForRestart() {
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    return m_manager->saveBeforeExit().empty();
}

void MainWindow::runStartup() {
    // Before any step reads the store: a start that never reached its first frame is not
    // repeated as it was, it opens without the cases it was reopening.
    const bool lastStartFailed = m_startMarkers && m_startMarkers->begin();
    if (m_startMarkers && m_startMarkers->isArmed()) {
        m_markerArmedHere = true;
        m_nextFrame->arm([this] { finishStartGuard(); });
    }
    runStartupSequence({
        .appearance = [this] { m_appearance->init(); },
        .configuration =
            [this] {
                m_stores.config().load();
                m_finder->refreshIndex();
            },
        .openWorkspaces =
            [this, lastStartFailed] {
                if (!lastStartFailed) {
                    restoreOrOpenWorkspace(*m_manager);
                    return;
                }
                // Taken before the new case joins the stored list.
                m_recovery->capture();
                openWorkspaceWithoutRestore(*m_manager);
            },
        .registerHideHandler = [this] { m_persistOnHide = true; },
        .updateCheck =
            [this] {
                if (m_updateCheck)
                    m_updateCheck();
            },
    });
}

void MainWindow::guardUntilPainted() {
    if (!m_startMarkers)
        return;
    m_startMarkers->arm();
    m_markerArmedHere = m_startMarkers->isArmed();
    if (m_markerArmedHere)
        m_nextFrame->arm([this] { finishStartGuard(); });
}

void MainWindow::finishStartGuard() {
    if (!std::exchange(m_markerArmedHere, false) || !m_startMarkers)
        return;
    m_startMarkers->finish();
}

void MainWindow::persistOnHide() {
    // A restore may be replacing the stored list: it is not written over meanwhile (it is
    // written again at the next change or hide).
    if (!m_persistOnHide || settingsBusy())
        return;
    if (m_skipPersist) {
        // The restored list must be found untouched by the restart; this handler is done.
        m_persistOnHide = false;
        return;
    }
    m_manager->persist();
}

void MainWindow::setApplicationFont() {
    // The application's font, not the window's: widgets under a style sheet do not inherit a
    // font set on their parent. Setting it sends a change to every widget, even for the same
    // font.
    if (QApplication::font() != m_appearance->font())
        QApplication::setFont(m_appearance->font());
    // At start-up Qt does not hand a new application font to the widgets already made: the
    // window takes it here, and the widgets made under it then take it from the window.
    if (font() != QApplication::font()) {
        QEvent change(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(this, &change);
    }
}

void MainWindow::setWindowSheet(QWidget& root) {
    // One sheet for the whole window: the case panels' rules included.
    root.setStyleSheet(ui::buildStyleSheet(m_appearance->tokens()) +
                       ui::panelRulesForWindow(m_appearance->tokens()));
}

void MainWindow::applyAppearance() {
    setApplicationFont();
    setWindowSheet(*centralWidget());
}

} // namespace ravelune::app
