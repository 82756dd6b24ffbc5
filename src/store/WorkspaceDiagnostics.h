#pragma once

#include <QString>
#include <exception>

namespace ravelune::store::diagnostics {

// Console lines of the workspace manager, tagged "[antecedents]". Failures are states for the
// user; these lines are for whoever reads the console.

void persistFailed(const std::exception& error);
void restoreFailed(const std::exception& error);
void loadError(const std::exception& error);
void saveError(const QString& ref, const QString& userId, const std::exception& error);
void saturation(const QString& wsId);

} // namespace ravelune::store::diagnostics
