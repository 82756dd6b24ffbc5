#pragma once

#include "ui/common/PanelServices.h"

namespace ravelune::ui {

// Builds the history form of a case for the left column of its panel: the car form, or the
// motorcycle form in motorcycle mode (the panel builds it again when the mode changes). The
// services must outlive every form built.
ColumnFactory historyFormFactory(const Appearance& appearance, store::WorkspaceManager& manager,
                                 const store::ConfigStore& config);

} // namespace ravelune::ui
