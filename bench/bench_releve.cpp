// Budget: reading a text statement whole, as `ravelune-releve FILE` does (open the PDF, its
// words, layout, fields, the JSON line), takes at most 300 ms, and the command's resident memory
// stays under 300 MB.
// The window runs the command once per dropped file and waits for it behind a progress note.
#include "releve/Releve.h"
#include "releve/ReleveJson.h"
#include "releve/document/DocumentReader.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace ravelune::releve;

const QString kExample = QStringLiteral(RAVELUNE_RELEVE_EXAMPLE);

void BM_ReadTextStatement(benchmark::State& state) {
    for (auto _ : state) {
        DocumentReader reader(nullptr);
        const OpenedDocument opened = reader.read(kExample);
        if (!opened.ok) {
            state.SkipWithError("example unreadable");
            return;
        }
        const Releve releve = recognize(opened.document);
        benchmark::DoNotOptimize(releveJson(kExample, releve).dump());
    }
}
BENCHMARK(BM_ReadTextStatement)->Unit(benchmark::kMillisecond);

void BM_RecognizeOnly(benchmark::State& state) {
    DocumentReader reader(nullptr);
    const OpenedDocument opened = reader.read(kExample);
    for (auto _ : state)
        benchmark::DoNotOptimize(recognize(opened.document));
}
BENCHMARK(BM_RecognizeOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
