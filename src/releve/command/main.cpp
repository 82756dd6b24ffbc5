// ravelune-releve: reads insurers' statements into the case's fields, one JSON line per file.
#include "ReleveCommand.h"
#include "releve/ocr/TesseractPageReader.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    // Scanned pages and photos go to the recogniser; a PDF's text layer needs none. Words are
    // placed on the page set upright, so that a slightly turned scan gives level lines.
    ravelune::releve::TesseractReaderOptions options;
    options.frame = ravelune::releve::RecognisedBoxFrame::Upright;
    const std::unique_ptr<ravelune::releve::PageImageReader> images =
        ravelune::releve::makeTesseractPageReader(options);
    return ravelune::releve::runReleveCommand(arguments, images.get(), stdout, stderr);
}
