#pragma once

#include "ui/tools/ToolPanel.h"

namespace ravelune::ui {

// The official progression of the car bonus-malus coefficient, year by year without a claim,
// then the factors of a claim and the legal maximum. Fixed: computed from nothing.
class ToolPanelCrm final : public ToolPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolPanelCrm)

public:
    static constexpr int kWidth = 240;

    ToolPanelCrm(const Appearance& appearance, QWidget* window);

private:
    void refreshStyle();
};

} // namespace ravelune::ui
