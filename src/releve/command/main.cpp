// ravelune-releve: reads insurers' statements into the case's fields, one JSON line per file.
#include "ReleveCommand.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // The page recogniser is wired here when the program is built with it.
    ravelune::releve::PageImageReader* images = nullptr;
    return ravelune::releve::runReleveCommand(arguments, images, stdout, stderr);
}
