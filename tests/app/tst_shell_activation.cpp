// Coming back to the window: a case that another window saved over meanwhile says so.
#include "ShellFixture.h"
#include "session/WorkspaceManager.h"
#include "store/ContratStore.h"
#include "store/WorkspaceData.h"

#include <QEvent>
#include <QTest>

using namespace ravelune;
using testing::ShellFixture;

// Saves a case, opens it in a window, then saves it again straight through the store, so that the
// version the window holds falls behind. Once the window is activated, the record's notice must
// have gone from None to ReplacedElsewhere.
class TestShellActivation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anotherWindowsSaveIsToldOnActivation() {
        ShellFixture shell;
        store::ContratStore& contrats = shell.memory.stores().contrats();
        contrats.saveContrat(QStringLiteral("local"), QStringLiteral("AB1"),
                             Json{{store::workspaceKeys::commentaire, "d'ici"}}, std::nullopt);
        app::MainWindow& window = shell.start();
        store::WorkspaceManager& manager = window.manager();
        store::WorkspaceRecord* ws = manager.activeWs();
        QVERIFY(ws);
        manager.loadByRef(ws, QStringLiteral("AB1"));
        QCOMPARE(ws->notice, store::WorkspaceNotice::None);

        // Another window, which knew the same version, saves over it.
        contrats.saveContrat(QStringLiteral("local"), QStringLiteral("AB1"),
                             Json{{store::workspaceKeys::commentaire, "d'ailleurs"}}, ws->_version);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The event is also sent by hand, so the check does not rest on activateWindow() having
        // changed anything. sendEvent() returns after delivery, which lets the notice be read at
        // once.
        QEvent activation(QEvent::ActivationChange);
        QCoreApplication::sendEvent(&window, &activation);
        QCOMPARE(ws->notice, store::WorkspaceNotice::ReplacedElsewhere);
    }
};

QTEST_MAIN(TestShellActivation)
#include "tst_shell_activation.moc"
