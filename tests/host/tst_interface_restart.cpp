#include "OpenWorkspaceEntry.h"
#include "app/MainWindow.h"
#include "host/Launcher.h"
#include "rules/Json.h"
#include "session/WorkspaceManager.h"
#include "store/BackupFile.h"
#include "store/LocalStores.h"
#include "store/MemoryKeyValueStore.h"
#include "store/StoreKeys.h"
#include "ui/common/ConfirmStore.h"
#include "ui/settings/RaveluneParametres.h"
#include "ui/workspace/WorkspaceTab.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ravelune;

namespace {

// The smallest contract record for a reference: empty data, first version, fixed timestamp.
std::string contrat(const std::string& ref) {
    return dumpCompact(Json{{"user_id", "local"},
                            {"ref", ref},
                            {"data", Json::object()},
                            {"version", 1},
                            {"updated_at", "2025-01-01T00:00:00.000Z"}});
}

// A store holding these contracts, opened as cases in this order.
void fill(store::KeyValueStore& store, const std::vector<std::string>& refs) {
    Json list{{"counter", refs.size()}, {"activeId", "ws_1"}, {"workspaces", Json::array()}};
    for (std::size_t i = 0; i < refs.size(); ++i) {
        store.setMember(store::keys::contrats, refs[i], contrat(refs[i]));
        // Activated just now: no case is dropped as idle at start-up.
        list["workspaces"].push_back(testing::openWorkspaceEntry(
            "ws_" + std::to_string(i + 1), refs[i], QDateTime::currentMSecsSinceEpoch()));
    }
    store.set(store::keys::workspaces, dumpCompact(list));
}

// Sorted, so comparisons do not depend on the order in which the child widgets are found.
QStringList tabTexts(const app::MainWindow& window) {
    QStringList texts;
    for (const ui::WorkspaceTab* tab : window.findChildren<ui::WorkspaceTab*>())
        texts << tab->text();
    texts.sort();
    return texts;
}

} // namespace

class TestInterfaceRestart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Moves standard paths to test locations before a window exists, away from the user's own
    // data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A restore through the settings of the launcher's window: the window is built again over
    // the restored store, showing the restored cases, and the old window's open cases are never
    // written over the restored list.
    void restoreRebuildsTheWindow() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ravelune.sqlite3"));
        const QString backup = dir.filePath(QStringLiteral("sauvegarde.json"));
        {
            store::MemoryKeyValueStore saved;
            // The backup and the live store share no reference, so a leftover of either one is
            // recognisable below.
            fill(saved, {"RES1", "RES2"});
            QVERIFY(store::exportBackup(saved, backup));
            fill(*store::LocalStores::openSqlite(path), {"OLD1"});
        }
        // The same opener serves the first start here and is handed to restartOnRequest, so the
        // path is captured by value.
        const host::InterfaceRestart restart{
            [path] { return store::LocalStores::openUserStore(path); }, {}};
        std::unique_ptr<store::LocalStores> stores = restart.openStores();
        auto window = std::make_unique<app::MainWindow>(*stores);
        // Takes the two owning variables themselves: after the restart, `window` and `stores`
        // refer to the new objects.
        host::restartOnRequest(stores, window, restart);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(tabTexts(*window), QStringList{QStringLiteral("OLD1")});
        // A case opened in this run: the list the old window would write differs from the
        // stored one.
        QVERIFY(window->manager().wsAdd());
        // Becomes null when the old window is destroyed, which a plain pointer could not show.
        const QPointer<app::MainWindow> old = window.get();

        window->setOuvert(true);
        ui::RaveluneParametres& dialog = window->parametres();
        // Supplies the backup's path where a user would pick a file.
        dialog.setFiles({{}, [&backup](QWidget*) { return backup; }});
        dialog.setSection(ui::RaveluneParametres::Section::Donnees);
        // Set up before the click so that a quick signal is not missed; the restore must first ask
        // for confirmation.
        QSignalSpy asked(&window->confirmStore(), &ui::ConfirmStore::changed);
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("restaurerSauvegarde")),
                          Qt::LeftButton);
        QVERIFY(asked.wait(30000));
        // Watches the old window, the one that emits the request, and must exist before the answer
        // is given.
        QSignalSpy restarted(window.get(), &app::MainWindow::restartRequested);
        window->confirmStore().repondre(true);
        QVERIFY(restarted.wait(30000));
        // The restart is queued behind the request.
        QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);

        // The old window must be gone, not merely hidden, or it could still write its own list of
        // cases.
        QVERIFY(old.isNull());
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(tabTexts(*window), (QStringList{QStringLiteral("RES1"), QStringLiteral("RES2")}));
        // Reads the store rather than the widgets: a late write by the old window would leave OLD1
        // here even with the right tabs on screen.
        const QString list = QString::fromStdString(*stores->kv().get(store::keys::workspaces));
        QVERIFY2(!list.contains(QStringLiteral("OLD1")), qPrintable(list));
        QVERIFY2(list.contains(QStringLiteral("RES2")), qPrintable(list));
        // The window was built over the stores, so it goes first.
        window.reset();
        stores.reset();
    }
};

QTEST_MAIN(TestInterfaceRestart)
#include "tst_interface_restart.moc"
