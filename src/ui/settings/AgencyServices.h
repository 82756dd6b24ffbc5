#pragma once

#include "session/AgencySharingEditor.h"
#include "store/BackupWorker.h"

#include <QString>
#include <functional>
#include <memory>

namespace ravelune::ui {

// What the "Partage d'agence" section needs from outside the interface: the editor of the
// setting, a connection test and the sending of the workstation's cases, both run away from the
// interface thread by whoever knows the server (the settings do not reach it themselves).
struct AgencyServices {
    // Tells the outcome of a test on the interface thread: whether it worked and its French text.
    using Outcome = std::function<void(bool ok, const QString& text)>;
    using Test = std::function<void(const store::AgencySharing& sharing, const QString& password,
                                    Outcome done)>;
    // The job that sends the cases to the server over these settings, for the dialog's worker;
    // it leaves its French account of what it did (or why it sent nothing) in `outcome`.
    using Upload = std::function<store::BackupWorker::Job(const store::AgencySharing& sharing,
                                                          const QString& password,
                                                          std::shared_ptr<QString> outcome)>;

    // None: the section says that this copy of the program cannot share.
    store::AgencySharingEditor* editor = nullptr;
    // The rules and products are the agency's, on its server, this run.
    bool shared = false;
    Test test;
    Upload upload;
};

} // namespace ravelune::ui
