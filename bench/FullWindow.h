#pragma once

// The whole window as a broker has it at work: 10 open cases with a realistic content and a
// reference, every one visited, over the user's SQLite file grown to 100,000 contracts. The
// widget benchmarks time their edits in it rather than in one widget alone, which leaves out the
// other cases' panels, the shell and the window's style sheet.
#include "RealisticContrat.h"
#include "UiBench.h"
#include "app/ContentArea.h"
#include "app/MainWindow.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <chrono>
#include <memory>
#include <vector>

namespace ravelune::bench {

inline constexpr int kOpenWorkspaces = 10;

inline QString openWorkspaceReference(int i) {
    return QStringLiteral("AB-%1-CD").arg(100 + i, 3, 10, QLatin1Char('0'));
}

// The user's file at `path` grown to kContracts realistic contracts, the open cases' references
// among them (made by `makeRecord`, the realistic case by default), its search index built.
inline std::unique_ptr<store::LocalStores>
openWorkspacesSqlite(const QString& path, const RecordMaker& makeRecord = realisticContractRecord) {
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    auto stores = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(path));
    stores->kv().transaction([&] {
        for (int i = 0; i < kContracts; ++i) {
            const std::string ref = i < kOpenWorkspaces ? openWorkspaceReference(i).toStdString()
                                                        : "REF" + std::to_string(i);
            stores->kv().setMember(store::keys::contrats, ref, dumpCompact(makeRecord(ref, i)));
        }
    });
    // As the broker's file is: its search index current, so that no start rebuilds it meanwhile.
    stores->contrats().rebuildIndex();
    return stores;
}

// Runs the event loop for `ms` (the timeline's redraw delay and growing animation included).
inline void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Notes the first paint of the watched widget.
class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// The window with its open cases (the first `cases` of them), each visited once; the first case
// is shown.
class FullWindow {
public:
    explicit FullWindow(store::LocalStores& stores, int workspaces = kOpenWorkspaces)
        : window(stores) {
        window.show();
        QCoreApplication::processEvents();
        store::WorkspaceManager& manager = window.manager();
        for (int i = 0; i < workspaces; ++i) {
            store::WorkspaceRecord* ws = i == 0 ? manager.activeWs() : manager.wsAdd();
            manager.loadByRef(ws, openWorkspaceReference(i));
            ids.push_back(ws->id);
        }
        tabs = window.findChild<ui::WorkspaceTabs*>();
        QCoreApplication::processEvents();
        for (int i = 0; i < workspaces; ++i)
            show(i);
        show(0);
    }

    // From the click on the case's tab until its panel has painted (a frame at most 1 s away);
    // negative when it did not switch or paint, 0 when the case is the one shown already.
    double show(int i) {
        const QString& wsId = ids[static_cast<std::size_t>(i)];
        if (window.manager().activeWsId() == wsId && window.content().panelWsId() == wsId)
            return 0;
        const auto start = std::chrono::steady_clock::now();
        tabs->tab(wsId)->click();
        QWidget* panel = window.content().panelOf(wsId);
        if (!panel)
            return -1;
        PaintWatch watch;
        panel->installEventFilter(&watch);
        while (!watch.painted && std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
            QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        panel->removeEventFilter(&watch);
        if (!watch.painted || window.manager().activeWsId() != wsId)
            return -1;
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

    store::WorkspaceRecord* ws(int i) {
        return window.manager().getWs(ids[static_cast<std::size_t>(i)]);
    }
    QWidget* panel(int i) { return window.content().panelOf(ids[static_cast<std::size_t>(i)]); }

    app::MainWindow window;
    std::vector<QString> ids;
    ui::WorkspaceTabs* tabs = nullptr;
};

} // namespace ravelune::bench
