#pragma once

#include <QString>

class QWidget;

namespace ravelune::store {
class ConfigStore;
struct WorkspaceRecord;
} // namespace ravelune::store

namespace ravelune::ui::fiche {

// Asks where to save the case's analysis sheet (the documents folder and its default name
// proposed) and writes it there; nothing when the broker cancels. The reason when it could not
// be written, empty otherwise.
QString exportWithDialog(QWidget* parent, const store::WorkspaceRecord& ws,
                         const store::ConfigStore& config);

// Prints the case's analysis sheet on the printer the broker chooses.
void printWithDialog(QWidget* parent, const store::WorkspaceRecord& ws,
                     const store::ConfigStore& config);

} // namespace ravelune::ui::fiche
