#include "ShellFixture.h"
#include "app/StartRecovery.h"
#include "app/StartRecoveryBanner.h"
#include "session/WorkspaceManager.h"
#include "store/StartMarkers.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;
using testing::ShellFixture;

namespace {

// The "Rouvrir" button of a listed case: the button of that name that carries the case's id;
// null when the case is not listed.
QPushButton* reopenButtonOf(const app::StartRecoveryBanner& banner, const QString& wsId) {
    for (QPushButton* button :
         banner.findChildren<QPushButton*>(QStringLiteral("demarrageRouvrir"))) {
        if (button->property("wsId").toString() == wsId)
            return button;
    }
    return nullptr;
}

const QString kMessage = QStringLiteral(
    "Le dernier démarrage a échoué : les affaires ouvertes n'ont pas été rouvertes.");

// A process number no system hands out: the start that left its marker is gone.
constexpr qint64 kGonePid = 2'000'000'000;

// The list an earlier run left: a saved case, a new case with typed content, an empty new case.
Json storedList(qint64 now) {
    Json local = testing::openWorkspaceEntry("ws_2", "", now - 2000);
    local["localData"] = Json{{store::workspaceKeys::commentaire, "Rappeler le client"}};
    return Json{
        {"counter", 3},
        {"activeId", "ws_1"},
        {"workspaces", Json::array({testing::openWorkspaceEntry("ws_1", "AB123", now - 1000), local,
                                    testing::openWorkspaceEntry("ws_3", "", now - 3000)})}};
}

// The stored list's entry of this identifier, as stored.
Json storedEntry(ShellFixture& shell, const std::string& id) {
    const auto list = parseJson(shell.memory.stored(store::keys::workspaces)->toStdString());
    for (const Json& entry : (*list)["workspaces"]) {
        if (entry["id"] == id)
            return entry;
    }
    return nullptr;
}

// A start of this user that never painted its first frame, as a crash leaves it.
void leaveCrashedStart(ShellFixture& shell, const QString& folder) {
    store::StartMarkers(folder, shell.memory.clock(), kGonePid).arm();
}

} // namespace

class TestShellFailedStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void crashedStartOpensWithoutTheWorkspaces();
    void workspacesComeBackOneByOne();
    void reopeningIsGuardedLikeAStart();
    void normalStartClearsItsMarkerAndRestores();
    void dismissedWorkspacesComeBackAtTheNextStart();
    void bannerReachedByTheKeyboard();
    void tenLongReferencesKeepTheLeastWidth();
    void bannerLook_data();
    void bannerLook();
};

void TestShellFailedStart::crashedStartOpensWithoutTheWorkspaces() {
    QTemporaryDir folder;
    ShellFixture shell;
    shell.guardStartsIn(folder.path());
    const Json list = storedList(shell.memory.clock().nowMs());
    shell.storeOpenWorkspaces(list);
    leaveCrashedStart(shell, folder.path());
    app::MainWindow& window = shell.start();

    QCOMPARE(testing::recoveryBannerOf(window).text(), kMessage);
    // One new case, none of the stored ones.
    store::WorkspaceManager& manager = window.manager();
    QCOMPARE(manager.count(), 1);
    const QString fresh = manager.activeWsId();
    QVERIFY(fresh != QStringLiteral("ws_1") && fresh != QStringLiteral("ws_2") &&
            fresh != QStringLiteral("ws_3"));
    QCOMPARE(manager.activeWs()->saveState, store::SaveState::Empty);
    // The stored cases stay in the list as they were, beside the new one.
    for (const Json& entry : list["workspaces"])
        QVERIFY(storedEntry(shell, entry["id"].get<std::string>()) == entry);
    QVERIFY(!storedEntry(shell, fresh.toStdString()).is_null());
    // Listed by their tabs' names: the empty new case has nothing to bring back.
    const auto& entries = window.startRecovery().entries();
    QCOMPARE(entries.size(), std::size_t(2));
    QCOMPARE(entries[0].wsId, QStringLiteral("ws_1"));
    QCOMPARE(entries[0].text, QStringLiteral("AB123"));
    QCOMPARE(entries[1].wsId, QStringLiteral("ws_2"));
    QCOMPARE(entries[1].text, QStringLiteral("Nouveau"));
    // The crash is told once; this start's own marker goes with its first frame.
    QVERIFY(!QFile::exists(shell.markers->markerPath(kGonePid)));
    QTRY_VERIFY(!shell.markers->isArmed());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

void TestShellFailedStart::workspacesComeBackOneByOne() {
    QTemporaryDir folder;
    ShellFixture shell;
    shell.guardStartsIn(folder.path());
    shell.storeOpenWorkspaces(storedList(shell.memory.clock().nowMs()));
    leaveCrashedStart(shell, folder.path());
    app::MainWindow& window = shell.start();
    store::WorkspaceManager& manager = window.manager();
    app::StartRecoveryBanner& banner = testing::recoveryBannerOf(window);

    // The new case's content lives only in the list: it comes back from there.
    QTest::mouseClick(reopenButtonOf(banner, QStringLiteral("ws_2")), Qt::LeftButton);
    const store::WorkspaceRecord* local = manager.getWs(QStringLiteral("ws_2"));
    QVERIFY(local);
    QCOMPARE(manager.activeWsId(), QStringLiteral("ws_2"));
    QCOMPARE(local->saveState, store::SaveState::Local);
    QCOMPARE(local->data[store::workspaceKeys::commentaire].get<std::string>(),
             std::string("Rappeler le client"));
    QVERIFY(!reopenButtonOf(banner, QStringLiteral("ws_2")));
    QCOMPARE(banner.text(), kMessage);
    // Alone in the list, nothing to reopen all at once.
    QVERIFY(!testing::named<QPushButton>(banner, "demarrageToutRouvrir")->isVisibleTo(&banner));

    QTest::mouseClick(reopenButtonOf(banner, QStringLiteral("ws_1")), Qt::LeftButton);
    const store::WorkspaceRecord* saved = manager.getWs(QStringLiteral("ws_1"));
    QVERIFY(saved);
    QCOMPARE(saved->ref, QStringLiteral("AB123"));
    QCOMPARE(saved->saveState, store::SaveState::Saved);
    QCOMPARE(manager.count(), 3);
    // Every case back: the strip goes.
    QCOMPARE(banner.text(), QString());
    // Reopened again, a case already open is only shown.
    QCOMPARE(manager.reopenStored(QStringLiteral("ws_2")), local);
    QCOMPARE(manager.count(), 3);
}

void TestShellFailedStart::reopeningIsGuardedLikeAStart() {
    QTemporaryDir folder;
    ShellFixture shell;
    shell.guardStartsIn(folder.path());
    shell.storeOpenWorkspaces(storedList(shell.memory.clock().nowMs()));
    leaveCrashedStart(shell, folder.path());
    app::MainWindow& window = shell.start();
    QTRY_VERIFY(!shell.markers->isArmed());
    const QString marker = shell.markers->markerPath(QCoreApplication::applicationPid());
    // A case that brings the program down as it opens leaves the marker: the next start says
    // so again instead of restoring it.
    window.startRecovery().reopenAll();
    QVERIFY(QFile::exists(marker));
    QCOMPARE(window.manager().count(), 3);
    QCOMPARE(testing::recoveryBannerOf(window).text(), QString());
    QTRY_VERIFY(!QFile::exists(marker));
}

void TestShellFailedStart::normalStartClearsItsMarkerAndRestores() {
    QTemporaryDir folder;
    {
        ShellFixture shell;
        shell.guardStartsIn(folder.path());
        shell.start();
        // Written before the open cases, gone with the first frame.
        QVERIFY(QFile::exists(shell.markers->markerPath(QCoreApplication::applicationPid())));
        QTRY_VERIFY(!shell.markers->isArmed());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(testing::recoveryBannerOf(*shell.window).text(), QString());
    }
    // The next start restores as it always did.
    ShellFixture shell;
    shell.guardStartsIn(folder.path());
    shell.storeOpenWorkspaces(storedList(shell.memory.clock().nowMs()));
    app::MainWindow& window = shell.start();
    QCOMPARE(window.manager().count(), 3);
    QCOMPARE(window.manager().activeWsId(), QStringLiteral("ws_1"));
    QCOMPARE(testing::recoveryBannerOf(window).text(), QString());
}

void TestShellFailedStart::dismissedWorkspacesComeBackAtTheNextStart() {
    QTemporaryDir folder;
    ShellFixture shell;
    shell.guardStartsIn(folder.path());
    shell.storeOpenWorkspaces(storedList(shell.memory.clock().nowMs()));
    leaveCrashedStart(shell, folder.path());
    app::MainWindow& first = shell.start();
    QTest::mouseClick(testing::recoveryBannerOf(first).closeButton(), Qt::LeftButton);
    QCOMPARE(testing::recoveryBannerOf(first).text(), QString());
    QTRY_VERIFY(!shell.markers->isArmed());
    shell.window.reset();

    // A start after the safe one restores the whole list, the new case of that start included.
    app::MainWindow& next = shell.start();
    QCOMPARE(testing::recoveryBannerOf(next).text(), QString());
    QCOMPARE(next.manager().count(), 4);
    QVERIFY(next.manager().getWs(QStringLiteral("ws_2")));
    QCOMPARE(next.manager().getWs(QStringLiteral("ws_1"))->ref, QStringLiteral("AB123"));
}

void TestShellFailedStart::bannerReachedByTheKeyboard() {
    QTemporaryDir folder;
    ShellFixture shell;
    shell.guardStartsIn(folder.path());
    shell.storeOpenWorkspaces(storedList(shell.memory.clock().nowMs()));
    leaveCrashedStart(shell, folder.path());
    app::MainWindow& window = shell.start();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    app::StartRecoveryBanner& banner = testing::recoveryBannerOf(window);
    QPushButton* first = reopenButtonOf(banner, QStringLiteral("ws_1"));
    // Every control of the strip takes the focus from Tab, the active case's among them.
    QWidget* widget = window.focusWidget() ? window.focusWidget() : &window;
    bool reached = false;
    for (int step = 0; step < 200 && !reached; ++step) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : widget,
                        Qt::Key_Tab);
        reached = QApplication::focusWidget() == first;
    }
    QVERIFY(reached);
    QCOMPARE(first->accessibleName(), QStringLiteral("Rouvrir AB123"));
    QTest::keyClick(first, Qt::Key_Space);
    QVERIFY(window.manager().getWs(QStringLiteral("ws_1")));
    // The keys go to the case brought back; the next one to reopen is still listed.
    QCOMPARE(window.manager().activeWsId(), QStringLiteral("ws_1"));
    QVERIFY(reopenButtonOf(banner, QStringLiteral("ws_2")));
}

void TestShellFailedStart::tenLongReferencesKeepTheLeastWidth() {
    QTemporaryDir folder;
    ShellFixture shell;
    shell.guardStartsIn(folder.path());
    Json workspaces = Json::array();
    for (int i = 1; i <= 10; ++i)
        workspaces.push_back(testing::openWorkspaceEntry(
            "ws_" + std::to_string(i), "WWWWWWWWWWWWWWWWWWWW" + std::to_string(i)));
    shell.storeOpenWorkspaces(
        Json{{"counter", 10}, {"activeId", "ws_1"}, {"workspaces", workspaces}});
    leaveCrashedStart(shell, folder.path());
    app::MainWindow& window = shell.start();
    window.resize(1050, 700);
    QCoreApplication::processEvents();
    QCOMPARE(window.width(), 1050);
    if (const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR"); !dir.isEmpty())
        window.grab().save(QDir(dir).filePath(QStringLiteral("failed-start-ten.png")));
    app::StartRecoveryBanner& banner = testing::recoveryBannerOf(window);
    for (int i = 1; i <= 10; ++i) {
        const QPushButton* reopen = reopenButtonOf(banner, QStringLiteral("ws_%1").arg(i));
        QVERIFY(reopen);
        QVERIFY(banner.rect().contains(QRect(reopen->mapTo(&banner, QPoint()), reopen->size())));
    }
}

void TestShellFailedStart::bannerLook_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestShellFailedStart::bannerLook() {
    QFETCH(bool, dark);
    QTemporaryDir folder;
    ShellFixture shell;
    if (dark)
        shell.memory.put(store::keys::theme, QStringLiteral("dark"));
    shell.guardStartsIn(folder.path());
    shell.storeOpenWorkspaces(storedList(shell.memory.clock().nowMs()));
    leaveCrashedStart(shell, folder.path());
    app::MainWindow& window = shell.start();
    window.resize(1050, 700);
    QCoreApplication::processEvents();
    app::StartRecoveryBanner& banner = testing::recoveryBannerOf(window);
    if (const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR"); !dir.isEmpty())
        window.grab().save(QDir(dir).filePath(dark ? QStringLiteral("failed-start-dark.png")
                                                   : QStringLiteral("failed-start-light.png")));
    // Under the tabs, across the window, the message whole on its line at the least width.
    QVERIFY(banner.isVisible());
    QCOMPARE(banner.width(), window.centralWidget()->width());
    const QPushButton* reopen = reopenButtonOf(banner, QStringLiteral("ws_1"));
    QVERIFY(reopen->isVisible());
    QVERIFY(banner.rect().contains(QRect(reopen->mapTo(&banner, QPoint()), reopen->size())));
    QVERIFY(banner.closeButton()->isVisible());
}

QTEST_MAIN(TestShellFailedStart)
#include "tst_shell_failed_start.moc"
