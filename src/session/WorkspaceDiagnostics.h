#pragma once

#include <QString>

namespace ravelune::store {
class StoreError;
}

namespace ravelune::store::diagnostics {

// Console lines of the workspace manager, in the "antecedents" category. Failures are
// states for the user; these lines are for whoever reads the console.

// A failure that lasts (a locked or full store, retried every few seconds) is told once, when
// it begins, and its end once: the console stays readable and says how long it lasted.
void persistFailed(const StoreError& error);
void persistRecovered(int failures);
void restoreFailed(const StoreError& error);
void loadError(const StoreError& error);
// Cases are named by their identifier: a reference may be a plate, personal data the console
// must not keep.
void saveError(const QString& wsId, const QString& userId, const StoreError& error);
void saveRecovered(const QString& wsId, int failures);
void saturation();

} // namespace ravelune::store::diagnostics
