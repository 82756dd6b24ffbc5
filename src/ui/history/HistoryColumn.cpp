/*
 * Picks the form class from the case's mode each time the returned factory is called.
 */
#include "ui/history/HistoryColumn.h"

#include "session/WorkspaceRecord.h"
#include "ui/history/ValidationForms.h"

namespace ravelune::ui {

ColumnFactory historyFormFactory(const Appearance& appearance, store::WorkspaceManager& manager,
                                 const store::ConfigStore& config) {
    return
        [&appearance, &manager, &config](store::WorkspaceRecord& ws, QWidget* parent) -> QWidget* {
            if (ws.motoMode)
                return new ValidationMoto(appearance, manager, config, ws.id, parent);
            // The form receives the case's id, not the record, and the parent passed in owns it as
            // a Qt child.
            return new ValidationAuto(appearance, manager, config, ws.id, parent);
        };
}

} // namespace ravelune::ui
