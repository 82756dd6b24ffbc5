#pragma once

#include "ui/common/ConfirmStore.h"
#include "ui/workspace/WsActionRequests.h"

#include <QString>
#include <vector>

namespace ravelune::store {
struct WorkspaceRecord;
}

namespace ravelune::ui {

// The question of the clean-up button when N cases other than the active one still hold
// unsaved input, L of them new cases that exist only locally.
ConfirmOptions cleanupConfirmation(int remainingUnsaved, int localRemaining);

// What WsActionModal shows for a pending close or clear of the case.
struct WsActionTexts {
    QString titre;
    QString text;
    // The question offers to save first: "Sauvegarder et fermer" for a close, "Sauvegarder
    // d'abord" for a clear.
    bool saveFirst = false;
};
WsActionTexts wsActionTexts(const WsAction& action, const store::WorkspaceRecord& ws);

// The question before the window closes while these cases would lose their content.
ConfirmOptions exitConfirmation(const std::vector<const store::WorkspaceRecord*>& losing);

// The question after the clean-up's saves failed for these cases, which stayed open.
ConfirmOptions failedSaveConfirmation(const std::vector<const store::WorkspaceRecord*>& kept);

// The question when a reference typed over the work of a new case belongs to a stored case.
struct StoredReferenceTexts {
    QString titre;
    QString message;
    QString open;   // the stored case in its own tab, the work left here
    QString carry;  // the work becomes the stored case's new version
    QString cancel; // back to the field
};
StoredReferenceTexts storedReferenceTexts(const QString& reference);

// The notice when no case could make room for a new one.
ConfirmOptions noRoomNotice();

} // namespace ravelune::ui
