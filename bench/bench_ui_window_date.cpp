// Typing an end date in the period table of the whole window and leaving the field: 10 open
// cases with a realistic content, the store filled with 100,000 or 1,000,000 contracts through
// the real save path (see FilledStore.h). Measured from the Tab that leaves the field until the
// field has painted the date as stored, the case saved at once. With --disk-load another process
// writes to the same disk without a pause meanwhile (see DiskLoad.h). Budget: p99 <= 8 ms with
// --disk-load, at both sizes. The stores are kept for the next run: --delete-stores deletes them.
#include "BenchMain.h"
#include "DiskLoad.h"
#include "FilledStore.h"
#include "FullWindow.h"
#include "UiBench.h"
#include "app/ContentArea.h"
#include "app/MainWindow.h"
#include "session/WorkspaceManager.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodesTable.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace ravelune;

namespace {

constexpr int kOpenWorkspaces = 10;
bool gDiskLoad = false;

void fail(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
}

void BM_typeDateInWindow(benchmark::State& state) {
    const std::unique_ptr<store::LocalStores> stores = bench::filledStores(int(state.range(0)));
    app::MainWindow window(*stores);
    if (!bench::activate(window)) {
        fail(state, "no active window");
        return;
    }
    store::WorkspaceManager& manager = window.manager();
    store::WorkspaceRecord* ws = nullptr;
    for (int i = 0; i < kOpenWorkspaces; ++i) {
        ws = i == 0 ? manager.activeWs() : manager.wsAdd();
        manager.loadByRef(ws, QString::fromStdString(bench::filledReference(i)));
    }
    QCoreApplication::processEvents();
    QWidget* panel = window.content().panelOf(ws->id);
    auto* table = panel ? panel->findChild<ui::PeriodesTable*>() : nullptr;
    if (!table || ws->saveState != store::SaveState::Saved) {
        fail(state, "the last case did not open with its period table");
        return;
    }
    bench::DiskLoad load;
    if (gDiskLoad && !load.start()) {
        fail(state, "--disk-load needs fio");
        return;
    }

    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        ui::PeriodeRow* row = table->row(i % 10);
        if (!row) {
            fail(state, "the case has fewer than 10 period rows");
            return;
        }
        ui::PeriodeField* field = row->field(rules::periodes::Champ::Fin);
        const int year = 2030 + i++ % 7;
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        bench::typeText(field, QStringLiteral("3112") + QString::number(year));
        QCoreApplication::processEvents();

        bench::PaintWatch watch;
        field->installEventFilter(&watch);
        const auto start = std::chrono::steady_clock::now();
        bench::press(field, Qt::Key_Tab);
        while (!watch.painted && std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
            QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        field->removeEventFilter(&watch);
        if (!watch.painted || field->text() != QStringLiteral("31/12/%1").arg(year) ||
            ws->saveState != store::SaveState::Saved) {
            fail(state, "the date was not stored, saved and painted");
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    bench::reportMicros(state, std::move(micros));
    state.counters["disk_load"] = gDiskLoad ? 1 : 0;
}

} // namespace

BENCHMARK(BM_typeDateInWindow)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (bench::takeStoreFlags(argc, argv, {100'000, 1'000'000}))
        return 0;
    gDiskLoad = bench::takeDiskLoadFlag(argc, argv);
    bench::useOffscreenUnlessDisplayed();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
