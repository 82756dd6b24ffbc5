#pragma once

#include "MemoryStores.h"
#include "NamedChild.h"
#include "OpenWorkspaceEntry.h"
#include "app/MainWindow.h"
#include "app/ShellTabBar.h"
#include "app/StartRecoveryBanner.h"
#include "app/StoreBanner.h"
#include "rules/Json.h"
#include "store/StartMarkers.h"
#include "store/StoreKeys.h"
#include "ui/tools/ToolsBar.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace ravelune::testing {

// The program's window over memory stores, as one start of the program would build it.
class ShellFixture {
public:
    ShellFixture() { QStandardPaths::setTestModeEnabled(true); }

    // Builds the window (first paint prepared, start-up not yet run).
    app::MainWindow& build() {
        window = std::make_unique<app::MainWindow>(memory.stores(), &memory.timers());
        if (markers)
            window->setStartMarkers(markers.get());
        return *window;
    }
    // Builds it if needed and shows it: the start-up sequence runs before the first frame.
    app::MainWindow& start() {
        if (!window)
            build();
        window->show();
        [this] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
        return *window;
    }
    template <typename T> T* find(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // A stored list of open cases, as an earlier run left it.
    void storeOpenWorkspaces(const Json& list) {
        memory.put(store::keys::workspaces, QString::fromStdString(dumpCompact(list)));
    }

    // `count` cases without reference, "ws_1" to "ws_<count>", the one at `active` (0-based)
    // active; the window shown and active, so that its shortcuts and the Tab key reach it.
    app::MainWindow& startWithWorkspaces(int count, int active) {
        const qint64 now = memory.clock().nowMs();
        Json workspaces = Json::array();
        for (int i = 1; i <= count; ++i)
            workspaces.push_back(
                openWorkspaceEntry(("ws_" + std::to_string(i)).c_str(), "", now - i));
        storeOpenWorkspaces(Json{{"counter", count},
                                 {"activeId", "ws_" + std::to_string(active + 1)},
                                 {"workspaces", workspaces}});
        start();
        window->activateWindow();
        [this] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
        return *window;
    }

    // Starts told apart by markers in `folder`, as the program's are, this process's own.
    void guardStartsIn(const QString& folder) {
        markers = std::make_unique<store::StartMarkers>(folder, memory.clock(),
                                                        QCoreApplication::applicationPid());
    }

    MemoryStores memory;
    std::unique_ptr<store::StartMarkers> markers;
    std::unique_ptr<app::MainWindow> window;
};

// Parts of the window, by the names the shell gives them.
inline ui::ToolsBar& toolsOf(app::MainWindow& window) {
    return *named<ui::ToolsBar>(window, "toolsBar");
}
inline app::ShellTabBar& tabBarOf(app::MainWindow& window) {
    return *named<app::ShellTabBar>(window, "shellTabBar");
}
inline app::StoreBanner& storeBannerOf(app::MainWindow& window) {
    return *named<app::StoreBanner>(window, "banniereStockage");
}
inline app::StartRecoveryBanner& recoveryBannerOf(app::MainWindow& window) {
    return *named<app::StartRecoveryBanner>(window, "banniereDemarrage");
}

} // namespace ravelune::testing
