// A start never depends on the size of a stored value: a case whose comment an earlier version
// let grow to megabytes opens like any other.
#include "ShellFixture.h"
#include "session/WorkspaceManager.h"
#include "store/CommentaireLimit.h"
#include "store/ContratStore.h"
#include "store/WorkspaceData.h"
#include "ui/timeline/GrowingTextEdit.h"

#include <QLabel>
#include <QTest>

using namespace ravelune;
using testing::ShellFixture;

class TestShellLongComment : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workspaceWithAHugeCommentReachesTheFirstFrame();
};

// Stores the oversized case and a session that has it open, starts the window, then compares what
// is shown with what is still stored.
void TestShellLongComment::workspaceWithAHugeCommentReachesTheFirstFrame() {
    ShellFixture shell;
    // 10 << 20 is 10,485,760, so the comment is that many one-byte characters, and its byte count
    // equals its character count.
    const std::string comment(10 << 20, 'm');
    shell.memory.stores().contrats().saveContrat(QString::fromLatin1(store::keys::userId),
                                                 QStringLiteral("AB-123-CD"),
                                                 Json{{"dateEffet", nullptr},
                                                      {"motoMode", false},
                                                      {store::workspaceKeys::commentaire, comment}},
                                                 std::nullopt);
    const qint64 now = shell.memory.clock().nowMs();
    // The session has to be stored before start(), since the window restores it while starting.
    // Its `activeId` matches the single entry, ws_1, which makes the long case the active one.
    shell.storeOpenWorkspaces(
        Json{{"counter", 1},
             {"activeId", "ws_1"},
             {"workspaces", Json::array({testing::openWorkspaceEntry("ws_1", "AB-123-CD", now)})}});

    app::MainWindow& window = shell.start();
    QVERIFY(window.isStarted());
    const store::WorkspaceRecord* ws = window.manager().activeWs();
    QVERIFY(ws);
    // Shortening the comment for display must not count as an edit: the workspace has to read as
    // saved straight after opening.
    QCOMPARE(ws->saveState, store::SaveState::Saved);
    auto* zone = shell.find<ui::GrowingTextEdit>("zoneCommentaire");
    QVERIFY(zone && zone->isVisible());
    // The field holds exactly the limit, so the text is cut to kMax rather than dropped or shown
    // whole, and the notice checked next has to be visible along with it.
    QCOMPARE(zone->toPlainText().size(), store::commentaireLimit::kMax);
    QVERIFY(shell.find<QLabel>("avisCommentaire")->isVisible());
    // Nothing was written over it.
    const std::optional<Json> stored = shell.memory.stores().contrats().getContrat(
        QString::fromLatin1(store::keys::userId), QStringLiteral("AB-123-CD"));
    QVERIFY(stored);
    // Comparing with the full 10,485,760 characters would catch a save of the shortened text,
    // which would leave only kMax of them.
    QCOMPARE((*stored)["data"][store::workspaceKeys::commentaire].get<std::string>().size(),
             comment.size());
}

QTEST_MAIN(TestShellLongComment)
#include "tst_shell_long_comment.moc"
