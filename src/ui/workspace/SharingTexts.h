#pragma once

#include "session/WorkspaceSharing.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace ravelune::ui {

// What a case's header says of the other workstation's save it took: "Modifié par {utilisateur}
// à HH:MM" in the given zone's time, or "Modifié sur un autre poste à HH:MM" before the server
// said who it was.
QString changedElsewhereText(const store::ChangeElsewhere& change, const QTimeZone& zone);

// "ouvert aussi par {poste}, {poste}"; empty when nobody else has the case open.
QString openElsewhereText(const QStringList& holders);

} // namespace ravelune::ui
