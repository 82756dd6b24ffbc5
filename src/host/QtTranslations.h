#pragma once

class QCoreApplication;

namespace ravelune::host {

// Where the executable carries Qt's French catalogue when the build found it.
inline constexpr char kQtFrenchDir[] = ":/translations";
inline constexpr char kQtFrenchName[] = "qtbase_fr";

// Gives Qt's own texts (the file, print and "replace the file?" dialogs, the standard buttons)
// in French whatever the system's language, since every text of the program is French: from
// the catalogue built into the executable, else from the system's Qt translations. Without
// either they stay as Qt writes them. The default locale becomes French as well, for what those
// dialogs take from it (the print dialog's page units). Whether a catalogue was installed.
bool installQtFrench(QCoreApplication& application);

} // namespace ravelune::host
