#pragma once

#include "rules/CrmBareme.h"
#include "ui/tools/ToolPanel.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ravelune::ui {

// The official progression of the car bonus-malus coefficient, year by year without a claim,
// then the factors of a claim and the legal maximum, on the standard scale or, at the user's
// choice, on the all-journeys one. Fixed: computed from nothing.
class ToolPanelCrm final : public ToolPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolPanelCrm)

public:
    using Bareme = rules::CrmControles::Bareme;

    static constexpr int kWidth = 240;
    // Rows of the longest progression.
    static constexpr int kMaxSteps = 14;

    ToolPanelCrm(const Appearance& appearance, QWidget* window);

    Bareme bareme() const { return m_bareme; }
    void showBareme(Bareme bareme);

private:
    struct StepCells {
        QWidget* row = nullptr;
        QLabel* annees = nullptr;
        QLabel* crm = nullptr;
        QLabel* variation = nullptr;
    };
    struct FactorCells {
        QLabel* label = nullptr;
        QLabel* coefficient = nullptr;
    };

    QFrame* buildBaremeSwitch();
    QVBoxLayout* buildStepTable();
    QVBoxLayout* buildFactorRows();
    void refreshStyle();

    Bareme m_bareme = Bareme::Standard;
    std::array<QPushButton*, 2> m_baremeButtons{};
    std::array<StepCells, kMaxSteps> m_steps{};
    std::array<FactorCells, 2> m_factors{};
};

} // namespace ravelune::ui
