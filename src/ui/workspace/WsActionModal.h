#pragma once

#include "ui/common/ModalLayer.h"

class QLabel;
class QPushButton;

namespace ravelune::store {
class WorkspaceManager;
}

namespace ravelune::ui {

class WsActionRequests;

// Asks what to do with a case whose close or clear would lose something. Shown while a request
// is pending and its case is still open; every button first drops the request, then acts; a
// click on the dimmed layer drops it.
class WsActionModal final : public ModalLayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WsActionModal)

public:
    WsActionModal(const Appearance& appearance, WsActionRequests& requests,
                  store::WorkspaceManager& manager, QWidget* window);

private:
    void refresh();
    void act(void (WsActionModal::*action)(const QString&));
    void saveThenClose(const QString& wsId);
    void closeWithoutSaving(const QString& wsId);
    void saveThenClear(const QString& wsId);
    void clear(const QString& wsId);

    WsActionRequests& m_requests;
    store::WorkspaceManager& m_manager;
    QLabel* m_title;
    QLabel* m_text;
    QPushButton* m_cancel;
    QPushButton* m_saveClose;
    QPushButton* m_closeAnyway;
    QPushButton* m_saveFirst;
    QPushButton* m_clear;
};

} // namespace ravelune::ui
