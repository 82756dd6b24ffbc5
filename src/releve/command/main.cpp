// ravelune-releve: reads insurers' statements into the case's fields, one JSON line per file.
#include "ReleveCommand.h"
#include "releve/ReleveJson.h"
#include "releve/ocr/TesseractPageReader.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// How long the pool's one thread may take to start before the process is taken for one without
// room for it.
constexpr int kThreadStartMs = 5'000;

// Qt converts and scales large pictures in pieces on its global thread pool and waits for every
// piece; a thread the pool fails to create (the reading process's address-space limit, each
// thread's stack and allocation arena) leaves its piece undone and that wait endless. The pool is
// kept to one thread, started here while the process is still small and never let go, so that no
// thread is created once a page is in memory; when even that one cannot start, the process says
// so instead of waiting.
bool keepOneImageThread() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    auto started = std::make_shared<std::atomic<bool>>(false);
    pool.start([started] { started->store(true); });
    return pool.waitForDone(kThreadStartMs) && started->load();
}

int refuseEveryFile(const QStringList& arguments) {
    for (const QString& file : arguments) {
        if (file == QLatin1String("--details"))
            continue;
        ravelune::releve::Releve releve;
        releve.error = ravelune::releve::memoryExhausted();
        const std::string line =
            ravelune::releve::releveJson(file, releve)
                .dump(-1, ' ', false, ravelune::releve::OrderedJson::error_handler_t::replace);
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (!keepOneImageThread())
        // The thread that never started holds the pool: the process ends without waiting for it.
        std::_Exit(refuseEveryFile(arguments));
    // Scanned pages and photos go to the recogniser; a PDF's text layer needs none. Words are
    // placed on the page set upright, so that a slightly turned scan gives level lines.
    ravelune::releve::TesseractReaderOptions options;
    options.frame = ravelune::releve::RecognisedBoxFrame::Upright;
    const std::unique_ptr<ravelune::releve::PageImageReader> images =
        ravelune::releve::makeTesseractPageReader(options);
    return ravelune::releve::runReleveCommand(arguments, images.get(), stdout, stderr);
}
