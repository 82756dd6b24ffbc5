#pragma once

#include "agency/AgencySettings.h"

#include <QString>
#include <QStringList>

namespace ravelune::agency {

// What the agency's administrator asks of `ravelune-agence preparer`: the tables' owner on the
// server, and the role the workstations connect as, which is given rows and nothing more.
struct ServerPreparation {
    AgencySettings owner;
    std::string programRole;
};

// Reads the command line (after "preparer"): --serveur, --port, --base, --proprietaire,
// --autorite, --role-programme, --schema. The password is never on the command line: libpq
// takes it from PGPASSWORD or ~/.pgpass, as every PostgreSQL tool. Returns why the line cannot
// be used, in French, or an empty text.
QString readPreparation(const QStringList& arguments, ServerPreparation& preparation);

// Brings the program's tables up to date on the server (creating them the first time) and gives
// the program's role its rights, in one transaction. The French account of what happened, and
// whether it worked.
struct PreparationOutcome {
    bool ok = false;
    QString text;
};
PreparationOutcome prepareServer(const ServerPreparation& preparation);

} // namespace ravelune::agency
