// Cases of the stored list reopened one at a time, as after a start that failed before its
// first frame: each comes back as the restore would have brought it.
#include "MemoryStores.h"
#include "OpenWorkspaceEntry.h"
#include "session/WorkspaceManager.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

#include <QTest>

using namespace ravelune;
using namespace ravelune::testing;

namespace {

std::string contrat(const std::string& ref, const std::string& commentaire) {
    return dumpCompact(Json{{"user_id", "local"},
                            {"ref", ref},
                            {"data", {{store::workspaceKeys::commentaire, commentaire}}},
                            {"version", 1},
                            {"updated_at", "2025-01-01T00:00:00.000Z"}});
}

// An earlier run left AB123 with an edit its save never took, and a saved CD456.
void storeList(MemoryStores& memory) {
    memory.kv().setMember(store::keys::contrats, "AB123", contrat("AB123", "ancien"));
    memory.kv().setMember(store::keys::contrats, "CD456", contrat("CD456", "rangé"));
    Json pending = openWorkspaceEntry("ws_1", "AB123");
    pending["pendingData"] = Json{{store::workspaceKeys::commentaire, "non enregistré"}};
    memory.put(store::keys::workspaces,
               QString::fromStdString(dumpCompact(Json{
                   {"counter", 2},
                   {"activeId", "ws_1"},
                   {"workspaces", Json::array({pending, openWorkspaceEntry("ws_2", "CD456")})}})));
}

} // namespace

class TestWorkspaceReopen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pendingEditComesBackAndIsSaved();
    void contratNoLongerListedOrAlreadyOpen();
};

void TestWorkspaceReopen::pendingEditComesBackAndIsSaved() {
    MemoryStores memory;
    storeList(memory);
    store::WorkspaceManager manager(memory.stores(), memory.timers());
    manager.wsAdd();
    QCOMPARE(manager.storedOpenWorkspaces().size(), std::size_t(3));

    const store::WorkspaceRecord* ws = manager.reopenStored(QStringLiteral("ws_1"));
    QVERIFY(ws);
    QCOMPARE(manager.activeWsId(), QStringLiteral("ws_1"));
    QCOMPARE(ws->saveState, store::SaveState::Saved);
    QCOMPARE(ws->data[store::workspaceKeys::commentaire].get<std::string>(),
             std::string("non enregistré"));
    const auto saved =
        memory.stores().contrats().getContrat(QStringLiteral("local"), QStringLiteral("AB123"));
    QCOMPARE((*saved)["data"][store::workspaceKeys::commentaire].get<std::string>(),
             std::string("non enregistré"));
    // The other stored case stays in the list, unopened.
    QCOMPARE(manager.count(), 2);
    QVERIFY(memory.stored(store::keys::workspaces)->contains(QStringLiteral("\"ws_2\"")));
}

void TestWorkspaceReopen::contratNoLongerListedOrAlreadyOpen() {
    MemoryStores memory;
    storeList(memory);
    store::WorkspaceManager manager(memory.stores(), memory.timers());
    manager.wsAdd();
    QVERIFY(!manager.reopenStored(QStringLiteral("ws_9")));
    // Its reference already open here: that tab is shown, nothing else opens.
    store::WorkspaceRecord* holder = manager.openReference(QStringLiteral("CD456"));
    QVERIFY(holder);
    manager.activate(manager.workspaces().front()->id);
    QCOMPARE(manager.reopenStored(QStringLiteral("ws_2")), holder);
    QCOMPARE(manager.activeWsId(), holder->id);
    QCOMPARE(manager.count(), 2);
}

QTEST_GUILESS_MAIN(TestWorkspaceReopen)
#include "tst_workspace_reopen.moc"
