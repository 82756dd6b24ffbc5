/*
 * Joins the active case's tab text and the product name with a dash, or gives the product name
 * alone when the pointer is null.
 */
#include "app/WindowTitle.h"

#include "ravelune/Identity.h"
#include "session/WorkspaceRecord.h"
#include "ui/workspace/WorkspaceTabs.h"

namespace ravelune::app {

QString windowTitleFor(const store::WorkspaceRecord* active) {
    const QString product = QLatin1String(identity::productName);
    if (!active)
        return product;
    return ui::workspaceTabText(*active) + QStringLiteral(" — ") + product;
}

} // namespace ravelune::app
