#pragma once

#include <QMetaObject>

namespace ravelune::store {

class AgencyStatus;
class WorkspaceManager;

// When the agency's server takes the saves again, the cases waiting in "error" are written at
// once rather than at their next retry. The connection lasts as long as both objects.
QMetaObject::Connection saveWaitingWorkspacesOnReturn(AgencyStatus& status,
                                                      WorkspaceManager& manager);

} // namespace ravelune::store
