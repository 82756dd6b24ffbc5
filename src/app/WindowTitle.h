#pragma once

#include <QString>

namespace ravelune::store {
struct WorkspaceRecord;
}

namespace ravelune::app {

// The window's title names the active case as its tab does, then the product:
// "810MIA4521 — Ravelune", "Nouveau — Ravelune"; the product alone without an active case.
QString windowTitleFor(const store::WorkspaceRecord* active);

} // namespace ravelune::app
