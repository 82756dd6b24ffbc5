// ravelune-agence: the agency administrator's command. "preparer" creates the program's tables on
// the agency's server, or brings them up to date, as their owner; the workstations never change
// them.
#include "agency/ServerPreparation.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void say(std::FILE* to, const QString& text) {
    std::fputs(text.toUtf8().constData(), to);
    std::fputc('\n', to);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty() || arguments.front() != QLatin1String("preparer")) {
        say(stderr, QStringLiteral(
                        "usage : ravelune-agence preparer --serveur HÔTE [--port 5432] --base BASE "
                        "--proprietaire RÔLE --autorite CA.pem --role-programme RÔLE [--schema "
                        "ravelune]\nLe mot de passe du propriétaire vient de PGPASSWORD ou de "
                        "~/.pgpass."));
        return 2;
    }
    arguments.removeFirst();
    ravelune::agency::ServerPreparation preparation;
    if (const QString problem = ravelune::agency::readPreparation(arguments, preparation);
        !problem.isEmpty()) {
        say(stderr, problem);
        return 2;
    }
    const ravelune::agency::PreparationOutcome outcome =
        ravelune::agency::prepareServer(preparation);
    say(outcome.ok ? stdout : stderr, outcome.text);
    return outcome.ok ? 0 : 1;
}
