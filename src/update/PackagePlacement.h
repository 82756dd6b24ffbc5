#pragma once

#include "update/UpdateClient.h"

#include <QString>

namespace ravelune::host {

// Where a downloaded package goes and how it takes the running copy's place.

// Whether the platform's package is an installer run at the end of the run, rather than the
// new executable itself.
bool isInstaller(const UpdateClientSettings& settings);

// The folder where the package is downloaded: beside the executable it replaces, so that putting
// it in place is a rename; an installer runs from the temporary folder instead.
QString downloadFolder(const UpdateClientSettings& settings);

// The name of the package's temporary file in the download folder.
QString packageTemplate(const UpdateClientSettings& settings);

// Why this copy cannot put a new executable in its own place, or an empty text. A copy under
// /usr belongs to the system's package manager, which updates it, whatever the rights of the
// running user; elsewhere the folder must take a new file, as the download will need.
QString cannotReplaceItself(const UpdateClientSettings& settings);

// The package is the new executable: runnable, then renamed over the one started (a rename in
// one folder replaces it at once), the previous one kept beside it as a fallback.
// Returns why it could not, or an empty text.
QString replaceExecutable(const QString& package, const QString& executable);

} // namespace ravelune::host
