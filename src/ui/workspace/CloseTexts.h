#pragma once

#include "ui/workspace/ConfirmStore.h"
#include "ui/workspace/WsActionRequests.h"

#include <QString>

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
    // The clear question offers "Sauvegarder d'abord" for a case with changes still unsaved.
    bool saveFirst = false;
};
WsActionTexts wsActionTexts(WsAction::Type type, const store::WorkspaceRecord& ws);

} // namespace ravelune::ui
