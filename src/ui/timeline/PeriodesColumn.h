#pragma once

#include <QWidget>
#include <functional>

namespace ravelune::store {
class ConfigStore;
class WorkspaceManager;
struct WorkspaceRecord;
} // namespace ravelune::store

namespace ravelune::ui {

class Appearance;

// Builds the period table of a case for the middle column of its panel, counting months with
// the remainder threshold of the rule configuration (read at every count, so a saved setting
// applies at once). The services must outlive every table built.
std::function<QWidget*(store::WorkspaceRecord& ws, QWidget* parent)>
periodesTableFactory(const Appearance& appearance, store::WorkspaceManager& manager,
                     const store::ConfigStore& config);

} // namespace ravelune::ui
