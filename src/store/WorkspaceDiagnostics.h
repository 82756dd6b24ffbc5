#pragma once

#include <QString>

namespace ravelune::store {
class StoreError;
}

namespace ravelune::store::diagnostics {

// Console lines of the workspace manager, tagged "[antecedents]". Failures are states for the
// user; these lines are for whoever reads the console.

void persistFailed(const StoreError& error);
void restoreFailed(const StoreError& error);
void loadError(const StoreError& error);
void saveError(const QString& ref, const QString& userId, const StoreError& error);
void saturation();

} // namespace ravelune::store::diagnostics
