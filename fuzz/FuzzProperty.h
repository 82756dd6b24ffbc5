#pragma once

// How a fuzz target reports a property that does not hold. Under libFuzzer the report aborts,
// so that the fuzzer keeps the input as a crash. A test that replays inputs through an entry
// point installs a reporter instead: the entry point goes on to its end, and the test fails and
// names the input, where an abort would end the whole test program without naming it.
#include <cstdio>
#include <cstdlib>

namespace ravelune::fuzz {

using PropertyReporter = void (*)(const char* property, const char* file, int line);

// The reporter in use; none by default, which aborts.
inline PropertyReporter& propertyReporter() {
    static PropertyReporter reporter = nullptr;
    return reporter;
}

inline void reportBrokenProperty(const char* property, const char* file, int line) {
    if (const PropertyReporter reporter = propertyReporter()) {
        reporter(property, file, line);
        return;
    }
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
    std::abort();
}

} // namespace ravelune::fuzz

// Checks a property of the input; the condition's text names it in the report.
#define FUZZ_REQUIRE(condition)                                                                    \
    ((condition) ? void(0) : ::ravelune::fuzz::reportBrokenProperty(#condition, __FILE__, __LINE__))
