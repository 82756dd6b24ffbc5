// Redrawing the timeline. Budgets: one still drawing of a strip — 20 periods with labels inside
// the window, 10 claims, 1,500 px wide at pixel ratio 2, layout and painting into its picture —
// under 4 ms median; the whole timeline section of a motorcycle-mode case redrawn after an edit
// (both strips drawn again, both totals recomputed, the section repainted) under 8 ms median.
// One frame of the growing animation costs one still drawing, so the first budget is also what
// keeps the animation at the display's frame rate.
#include "../tests/support/ManualTimerScheduler.h"
#include "RealisticContrat.h"
#include "UiBench.h"
#include "rules/FormatsFR.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/MemoryKeyValueStore.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/common/PanelStyle.h"
#include "ui/timeline/FriseCanvas.h"
#include "ui/timeline/FriseSection.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

using namespace ravelune;

namespace {

constexpr int kWidth = 1500;
constexpr qreal kRatio = 2;

std::unique_ptr<store::LocalStores> memoryStores(testing::ManualClock*& clock) {
    auto owned = std::make_unique<testing::ManualClock>();
    clock = owned.get();
    return std::make_unique<store::LocalStores>(std::make_unique<store::MemoryKeyValueStore>(),
                                                std::move(owned));
}

// Processor time of the whole process (every thread the painting uses), in microseconds: on a
// machine shared with builds the wall time also counts the waits for a core.
double cpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void report(benchmark::State& state, std::vector<double>& micros, std::vector<double>& cpu) {
    std::sort(micros.begin(), micros.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["cpu_median_us"] = cpu[cpu.size() / 2];
    state.counters["cpu_p99_us"] = cpu[cpu.size() * 99 / 100];
}

// 20 periods of about seven weeks, one after the other with short gaps, each with a two-word
// label and an anniversary, and 10 claims, in the 36 months before 15/06/2024.
ui::FriseInputs crowdedStrip() {
    ui::FriseInputs inputs;
    inputs.dateEffet = rules::DateCivile{2024, 6, 15};
    inputs.totalMonths = 36;
    const char* const labels[] = {"Allianz Confort", "MAAF Essentiel",  "Groupama Plus",
                                  "AXA Tiers",       "Matmut Vivacité", "GMF Pass",
                                  "MACIF Intégrale", "Direct Eco"};
    rules::DateCivile debut{2021, 7, 1};
    for (int i = 0; i < 20; ++i) {
        const rules::DateCivile fin = rules::ajouterJours(debut, 48);
        inputs.periodes.push_back(
            {QStringLiteral("auto"),
             debut,
             fin,
             QString::fromUtf8(labels[i % 8]),
             rules::FormatsFR::formatDateFR(rules::ajouterJours(debut, 20)).left(5),
             {}});
        debut = rules::ajouterJours(fin, 7);
    }
    for (int i = 0; i < 10; ++i) {
        const rules::DateCivile date = rules::ajouterJours(rules::DateCivile{2021, 9, 1}, 95 * i);
        inputs.sinistres.push_back({i % 2 ? QStringLiteral("Matériel") : QStringLiteral("Vol"),
                                    date, i % 3 ? QStringLiteral("50%") : QString(), false});
    }
    return inputs;
}

// What FriseCanvas does for a still drawing: the layout, then the picture cleared and painted.
void BM_stripStill(benchmark::State& state) {
    testing::ManualClock* clock = nullptr;
    const auto stores = memoryStores(clock);
    ui::Appearance appearance(stores->kv());
    appearance.init();
    const ui::FriseInputs inputs = crowdedStrip();
    const ui::FriseFonts fonts(appearance.font());
    const ui::FrisePalette palette = ui::FrisePalette::of(appearance.tokens());
    QImage image;
    std::vector<double> micros;
    std::vector<double> cpu;
    int labels = 0;
    for (auto _ : state) {
        const double cpuStart = cpuMicros();
        const auto start = std::chrono::steady_clock::now();
        const ui::frise::Drawing d = ui::frise::layOut(
            {*inputs.dateEffet, inputs.totalMonths, {}, {}, inputs.periodes, inputs.sinistres},
            fonts.measure(), kWidth);
        const QSize pixels(qRound(kWidth * kRatio), qRound(d.H * kRatio));
        if (image.size() != pixels)
            image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kRatio);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            ui::paintFrise(painter, d, palette, fonts, inputs.barColor, 1);
        }
        const auto end = std::chrono::steady_clock::now();
        cpu.push_back(cpuMicros() - cpuStart);
        labels = static_cast<int>(d.labels.size());
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["labels_placed"] = labels;
    // The last drawing, to be looked at.
    if (const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR"); !dir.isEmpty())
        image.save(dir + QStringLiteral("/bande_banc.png"));
    report(state, micros, cpu);
}

// The layout alone, with the fonts' measurements remembered as on screen.
void BM_stripLayout(benchmark::State& state) {
    testing::ManualClock* clock = nullptr;
    const auto stores = memoryStores(clock);
    ui::Appearance appearance(stores->kv());
    appearance.init();
    const ui::FriseInputs inputs = crowdedStrip();
    const ui::FriseFonts fonts(appearance.font());
    std::vector<double> micros;
    std::vector<double> cpu;
    for (auto _ : state) {
        const double cpuStart = cpuMicros();
        const auto start = std::chrono::steady_clock::now();
        const ui::frise::Drawing d = ui::frise::layOut(
            {*inputs.dateEffet, inputs.totalMonths, {}, {}, inputs.periodes, inputs.sinistres},
            fonts.measure(), kWidth);
        benchmark::DoNotOptimize(d.H);
        const auto end = std::chrono::steady_clock::now();
        cpu.push_back(cpuMicros() - cpuStart);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    report(state, micros, cpu);
}

// An anniversary edited in a motorcycle-mode case: the section reads the case again, the
// strips wait their quiet time and draw still, the totals count again, the section repaints.
void BM_sectionMotoRedraw(benchmark::State& state) {
    testing::ManualClock* clock = nullptr;
    const auto stores = memoryStores(clock);
    testing::ManualTimerScheduler timers(*clock);
    store::WorkspaceManager manager(*stores, timers);
    ui::Appearance appearance(stores->kv());
    appearance.init();
    store::WorkspaceRecord* ws = manager.wsAdd();
    ws->data = bench::realisticContratData(1);
    ws->dateEffet = rules::DateCivile{2026, 4, 1};
    ws->motoMode = true;

    QWidget window;
    window.setStyleSheet(ui::buildStyleSheet(appearance.tokens()) +
                         ui::panelStyleSheet(appearance.tokens()));
    window.resize(kWidth + 40, 900);
    auto* layout = new QVBoxLayout(&window);
    auto* section = new ui::FriseSection(
        appearance, manager, stores->config(), timers, [clock] { return clock->nowMs(); }, ws->id,
        &window);
    layout->addWidget(section);
    layout->addStretch(1);
    window.show();
    QCoreApplication::processEvents();
    timers.advance(1000);
    QCoreApplication::processEvents();

    std::vector<double> micros;
    std::vector<double> cpu;
    int i = 0;
    for (auto _ : state) {
        Json& row = ws->data[store::workspaceKeys::periodes][std::size_t(11)];
        row[rules::periodes::ECHEANCE] = i++ % 2 ? "01/04" : "02/04";
        const int before = section->canvases()[0]->drawings();
        const double cpuStart = cpuMicros();
        const auto start = std::chrono::steady_clock::now();
        manager.noteChanged(ws, store::WorkspaceSection::Periodes);
        timers.advance(ui::kFriseQuietMs);
        section->repaint();
        const auto end = std::chrono::steady_clock::now();
        cpu.push_back(cpuMicros() - cpuStart);
        if (section->canvases()[0]->drawings() != before + 1) {
            state.SkipWithError("the strip was not drawn again");
            return;
        }
        timers.advance(1000); // the totals' count, outside the measure
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["ratio"] = section->canvases()[0]->image().devicePixelRatio();
    report(state, micros, cpu);
}

} // namespace

BENCHMARK(BM_stripLayout)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_stripStill)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_sectionMotoRedraw)->Iterations(300)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawn for a high-density screen, as the budget says.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
