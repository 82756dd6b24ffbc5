#pragma once

#include "ui/tools/ToolPanel.h"

class QLabel;

namespace ravelune::store {
class ConfigStore;
}

namespace ravelune::ui {

class CommitField;

// The estimate of a Loi Hamon effect date: the typed sending date plus the configured number of
// days. The field's border says while typing whether the text reads as a date.
class ToolPanelHamon final : public ToolPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolPanelHamon)

public:
    static constexpr int kWidth = 220;
    // The field's mark: "valid" or "error", none while empty.
    static constexpr char kStateProperty[] = "hamonState";

    ToolPanelHamon(const Appearance& appearance, store::ConfigStore& config, QWidget* window);

    CommitField* field() const { return m_field; }
    QWidget* result() const { return m_result; }

private:
    void refreshState();
    void refreshResult();
    void commit();
    void refreshStyle();

    store::ConfigStore& m_config;
    CommitField* m_field;
    QWidget* m_result;
    QLabel* m_date;
    QLabel* m_delay;
    QLabel* m_prompt;
};

} // namespace ravelune::ui
