#pragma once

#include "MemoryStores.h"
#include "NamedChild.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceManager.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/ConfirmDialog.h"
#include "ui/common/ConfirmStore.h"
#include "ui/workspace/WorkspaceTab.h"
#include "ui/workspace/WorkspaceTabs.h"
#include "ui/workspace/WsActionModal.h"
#include "ui/workspace/WsActionRequests.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace ravelune::testing {

// A screen with the tabs and the dialogs of the open cases over memory stores, shown
// offscreen. The tabs' close requests go to WsActionRequests, as in the program.
class WorkspaceScreenFixture {
public:
    WorkspaceScreenFixture()
        : appearance(memory.kv()), manager(memory.stores(), memory.timers()), requests(manager) {
        window.resize(1200, 700);
        auto* column = new QVBoxLayout(&window);
        tabs = new ui::WorkspaceTabs(appearance, manager, confirm, &window);
        column->addWidget(tabs);
        column->addStretch(1);
        modal = new ui::WsActionModal(appearance, requests, manager, &window);
        dialog = new ui::ConfirmDialog(appearance, confirm, &window);
        QObject::connect(tabs, &ui::WorkspaceTabs::closeRequested, &requests,
                         &ui::WsActionRequests::requestClose);
        appearance.init();
        window.setStyleSheet(ui::buildStyleSheet(appearance.tokens()));
        manager.wsAdd();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // A new case given a reference that has no record: "saved", with input.
    store::WorkspaceRecord* workspaceWithRef(const QString& ref) {
        store::WorkspaceRecord* ws = manager.wsAdd();
        manager.loadByRef(ws, ref);
        return ws;
    }
    // A new case without reference that got a period: "local".
    store::WorkspaceRecord* localWorkspace() {
        store::WorkspaceRecord* ws = manager.wsAdd();
        ws->data[store::workspaceKeys::periodes] =
            Json::array({Json{{rules::periodes::TYPE, "auto"},
                              {rules::periodes::DEBUT, "01/03/2021"},
                              {rules::periodes::FIN, "28/02/2023"},
                              {rules::periodes::INDICATIF, ""},
                              {rules::periodes::ECHEANCE, ""},
                              {rules::periodes::IMMAT, ""}}});
        manager.markDirty(ws);
        return ws;
    }
    // A case with a reference whose last change waits for its debounced save: "dirty".
    store::WorkspaceRecord* dirtyWorkspace(const QString& ref, const QString& commentaire) {
        store::WorkspaceRecord* ws = workspaceWithRef(ref);
        ws->data[store::workspaceKeys::commentaire] = commentaire.toStdString();
        manager.markDirtyDebounced(ws);
        return ws;
    }
    // A case with a reference whose save was refused: "error".
    store::WorkspaceRecord* errorWorkspace(const QString& ref) {
        store::WorkspaceRecord* ws = workspaceWithRef(ref);
        memory.setRefusing(true);
        ws->data[store::workspaceKeys::commentaire] = "à relancer";
        manager.markDirty(ws);
        memory.setRefusing(false);
        return ws;
    }

    // A click of the pointer where the widget is, delivered through the window as a real one
    // (a widget deaf to the pointer lets it through to what lies under it).
    void pointerClick(const QWidget* widget, QPoint at = QPoint(-1, -1)) {
        if (at == QPoint(-1, -1))
            at = widget->rect().center();
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window, at));
    }
    template <typename T> T* find(const char* name) {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }

    MemoryStores memory;
    ui::Appearance appearance;
    store::WorkspaceManager manager;
    ui::ConfirmStore confirm;
    ui::WsActionRequests requests;
    QWidget window;
    ui::WorkspaceTabs* tabs = nullptr;
    ui::WsActionModal* modal = nullptr;
    ui::ConfirmDialog* dialog = nullptr;
};

} // namespace ravelune::testing
