#pragma once

// The end of a benchmark's main(): runs the benchmarks and fails (exit code 1) when one of them
// reported an error, so that a run that measured nothing never passes for one that did.
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <vector>

namespace ravelune::bench {

class ErrorNotingReporter final : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, as the library's own reporter.
    ErrorNotingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            m_failed = m_failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};

// For the benchmarks that need a window: the offscreen platform unless a display is given.
inline void useOffscreenUnlessDisplayed() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// After the application object exists: initialises, runs and shuts the benchmarks down.
inline int runBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}

} // namespace ravelune::bench
