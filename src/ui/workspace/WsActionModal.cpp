/*
 * Puts the pending close or clear request before the user and carries out the button chosen.
 * refresh rebuilds the dialog from the request and the manager's record each time either of them
 * signals a change, so the dialog keeps no copy of that state. The action buttons go through act,
 * which drops the request and then runs one of the four private methods on the manager. When a
 * save fails, that method files a new request, so the question can be put again.
 */
#include "ui/workspace/WsActionModal.h"

#include "session/WorkspaceManager.h"
#include "ui/common/DialogParts.h"
#include "ui/workspace/CloseTexts.h"
#include "ui/workspace/WsActionRequests.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {
constexpr ModalLayer::Look kLook{Token::Overlay, 360, 24, 20, 14};
}

WsActionModal::WsActionModal(const Appearance& appearance, WsActionRequests& requests,
                             store::WorkspaceManager& manager, QWidget* window)
    : ModalLayer(appearance, kLook, window), m_requests(requests), m_manager(manager),
      m_title(makeDialogTitle(card())), m_text(makeDialogMessage(card())),
      m_cancel(makeDialogButton(QStringLiteral("Annuler"), ButtonRole::Secondary,
                                QStringLiteral("wsActionCancel"), card())),
      m_saveClose(makeDialogButton(QStringLiteral("Sauvegarder et fermer"), ButtonRole::Primary,
                                   QStringLiteral("wsActionSaveClose"), card())),
      m_closeAnyway(makeDialogButton(QStringLiteral("Fermer sans sauvegarder"), ButtonRole::Danger,
                                     QStringLiteral("wsActionCloseAnyway"), card())),
      m_saveFirst(makeDialogButton(QStringLiteral("Sauvegarder d'abord"), ButtonRole::Primary,
                                   QStringLiteral("wsActionSaveFirst"), card())),
      m_clear(makeDialogButton(QStringLiteral("Effacer"), ButtonRole::Danger,
                               QStringLiteral("wsActionClear"), card())) {
    setObjectName(QStringLiteral("wsActionModal"));
    cardLayout()->addWidget(m_title);
    cardLayout()->addWidget(m_text);
    cardLayout()->addSpacing(4);
    // Stacked at full width: three actions do not fit side by side in 360 px.
    for (QPushButton* button : {m_cancel, m_saveClose, m_closeAnyway, m_saveFirst, m_clear})
        cardLayout()->addWidget(button);

    connect(m_cancel, &QAbstractButton::clicked, &requests, &WsActionRequests::dismiss);
    connect(m_saveClose, &QAbstractButton::clicked, this,
            [this] { act(&WsActionModal::saveThenClose); });
    connect(m_closeAnyway, &QAbstractButton::clicked, this,
            [this] { act(&WsActionModal::closeWithoutSaving); });
    connect(m_saveFirst, &QAbstractButton::clicked, this,
            [this] { act(&WsActionModal::saveThenClear); });
    connect(m_clear, &QAbstractButton::clicked, this, [this] { act(&WsActionModal::clear); });
    // A click outside the card and the Escape key do the same as the cancel button: the request is
    // dropped and the case is left alone.
    connect(this, &ModalLayer::backdropClicked, &requests, &WsActionRequests::dismiss);
    connect(this, &ModalLayer::escapePressed, &requests, &WsActionRequests::dismiss);
    connect(&requests, &WsActionRequests::actionChanged, this, &WsActionModal::refresh);
    // The case may be closed or saved by other means while the question is up; the dialog then
    // hides or changes its wording.
    connect(&manager, &store::WorkspaceManager::workspacesChanged, this, &WsActionModal::refresh);
    connect(&manager, &store::WorkspaceManager::saveStateChanged, this, &WsActionModal::refresh);
    refresh();
}

void WsActionModal::refresh() {
    const std::optional<WsAction>& action = m_requests.action();
    // Null both without a request and when the case is no longer open, so the one test below
    // covers the two.
    const store::WorkspaceRecord* ws = action ? m_manager.getWs(action->wsId) : nullptr;
    if (!ws) {
        hide();
        return;
    }
    const WsActionTexts texts = wsActionTexts(*action, *ws);
    const bool closing = action->type == WsAction::Type::Close;
    m_title->setText(texts.titre);
    m_text->setText(texts.text);
    // The kind of request and saveFirst choose the buttons. Closing with saveFirst shows cancel,
    // save and close, and close anyway; clearing without it shows only cancel and clear.
    m_saveClose->setVisible(closing && texts.saveFirst);
    m_closeAnyway->setVisible(closing);
    m_saveFirst->setVisible(!closing && texts.saveFirst);
    m_clear->setVisible(!closing);
    open();
}

void WsActionModal::act(void (WsActionModal::*action)(const QString&)) {
    // A click that arrives when the request is already gone does nothing.
    if (!m_requests.action())
        return;
    // Copied, because dismiss drops the action that holds the id. Dismissing has to come before
    // the action: done afterwards, it would wipe out the new request filed by a failed save.
    const QString wsId = m_requests.action()->wsId;
    m_requests.dismiss();
    (this->*action)(wsId);
}

void WsActionModal::saveThenClose(const QString& wsId) {
    // A failed save keeps the case open in "error": the question comes back, saying so.
    if (!m_manager.closeAfterSave(wsId))
        m_requests.requestAfterFailedSave(WsAction::Type::Close, wsId);
}

// The user has just agreed to the loss, so the case is closed without filing another request.
void WsActionModal::closeWithoutSaving(const QString& wsId) {
    m_manager.doClose(wsId);
}

void WsActionModal::saveThenClear(const QString& wsId) {
    m_manager.saveWs(m_manager.getWs(wsId));
    // Looked up again after the save rather than kept from before it, so that the case is cleared
    // only if the manager still holds it.
    store::WorkspaceRecord* ws = m_manager.getWs(wsId);
    if (!ws)
        return;
    // A failed save keeps the case as it is, in "error": the question comes back, saying so.
    if (ws->saveState == store::SaveState::Saved)
        m_manager.doClear(ws);
    else
        m_requests.requestAfterFailedSave(WsAction::Type::Clear, wsId);
}

// Clears with no save first: this button is the user's consent to losing the contents.
void WsActionModal::clear(const QString& wsId) {
    m_manager.doClear(m_manager.getWs(wsId));
}

} // namespace ravelune::ui
