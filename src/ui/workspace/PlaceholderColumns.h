#pragma once

#include "ui/common/PanelServices.h"

namespace ravelune::ui {

// What the columns show until their own components are plugged in: the history card with its
// group titles, the table card with its column titles, and a timeline block with its title or
// the text asking for the effect date.
PanelColumns placeholderColumns(store::WorkspaceManager& manager, const store::ConfigStore& config);

} // namespace ravelune::ui
