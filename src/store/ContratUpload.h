#pragma once

#include "store/BackupFile.h"

#include <QtGlobal>

namespace ravelune::store {

class Clock;
class KeyValueStore;

// What sending the workstation's cases to the agency's server did.
struct UploadOutcome {
    qint64 sent = 0;         // records written on the server
    qint64 alreadyThere = 0; // identical on both: nothing to write
    qint64 onBoth = 0;       // a different record on the server: the sent one follows it
};

// Copies every contract record of `local` (with the versions it kept) into `server`, member by
// member as the local store gives them, in one transaction of the server: it ends with all of
// them or none. A case the server already holds under another content keeps both: the server's
// record goes among the kept versions ("upload"), and the local one becomes its next version.
// `progress` counts records (done / total). Throws StoreError when either store refuses; the
// server is then left as it was.
UploadOutcome uploadContrats(KeyValueStore& local, KeyValueStore& server, const Clock& clock,
                             const BackupProgressFn& progress = {});

} // namespace ravelune::store
