#pragma once

#include "rules/Json.h"

#include <QtGlobal>
#include <string>

namespace ravelune::testing {

// One case of the stored list of open cases, as a run leaves it: a new case's label, no effect
// date, not in motorcycle mode.
inline Json openWorkspaceEntry(const std::string& id, const std::string& ref,
                               qint64 lastActivated = 0) {
    return Json{{"id", id},
                {"label", "Nouveau"},
                {"ref", ref},
                {"dateEffet", nullptr},
                {"motoMode", false},
                {"modeAN", false},
                {"lastActivated", lastActivated}};
}

} // namespace ravelune::testing
