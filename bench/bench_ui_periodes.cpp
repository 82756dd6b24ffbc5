// Typing a date in the period table and leaving the field, with the case saved at once into a
// SQLite contract store of 100,000 contracts. Measured from the Tab that leaves the field until
// the row, its month count and the case's save state are up to date and the window has been
// repainted. Budget: under 16 ms (one frame), in the whole window with its 10 open cases
// (`_window`, what a broker meets). The table alone in a small window over the same store, and
// with only the case in memory, show the table's own share.
#include "FullWindow.h"
#include "RealisticContrat.h"
#include "UiBench.h"
#include "rules/DureesFrise.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/HoverTip.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodesTable.h"

#include <QApplication>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace ravelune;

namespace {

const QString kRef = QStringLiteral("REF42");
const QString kWindowPath =
    QDir::tempPath() + QStringLiteral("/ravelune-bench-periodes-window.sqlite3");

// Types an end date in one of the first ten rows and leaves the field, as many times as the
// state asks: the time from the Tab until the row and the save state are up to date.
void measureDateEntry(benchmark::State& state, ui::PeriodesTable& tableRef,
                      store::WorkspaceRecord& wsRef) {
    ui::PeriodesTable* table = &tableRef;
    store::WorkspaceRecord* ws = &wsRef;
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const int row = i % 10;
        ui::PeriodeRow* shown = table->row(row);
        ui::PeriodeField* field = shown->field(rules::periodes::Champ::Fin);
        const int year = 2030 + i % 7;
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        bench::typeText(field, QStringLiteral("3112") + QString::number(year));
        ++i;

        const auto start = std::chrono::steady_clock::now();
        bench::press(field, Qt::Key_Tab);
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();

        const bool upToDate = field->text() == QStringLiteral("31/12/%1").arg(year) &&
                              !shown->moisText().isEmpty() &&
                              ws->saveState == store::SaveState::Saved;
        if (!upToDate) {
            state.SkipWithError("the row was not up to date after leaving the field");
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    bench::reportMicros(state, std::move(micros));
    state.counters["version"] = ws->_version.value_or(-1);
}

void typeDateAndLeave(benchmark::State& state, store::LocalStores* stores) {
    store::WorkspaceManager manager(*stores);
    ui::Appearance appearance(stores->kv());
    appearance.init();
    store::WorkspaceRecord* ws = manager.wsAdd();
    manager.loadByRef(ws, kRef);
    if (ws->saveState != store::SaveState::Saved) {
        state.SkipWithError("the case did not load");
        return;
    }

    QWidget window;
    window.setObjectName(QStringLiteral("shellRoot"));
    window.setStyleSheet(ui::buildStyleSheet(appearance.tokens()));
    window.resize(760, 820);
    auto* layout = new QVBoxLayout(&window);
    auto* table = new ui::PeriodesTable(appearance, manager, rules::DureesFrise(), ws->id, &window);
    layout->addWidget(table);
    new ui::HoverTip(appearance, &window);
    if (!bench::activate(window)) {
        state.SkipWithError("no active window");
        return;
    }

    measureDateEntry(state, *table, *ws);
}

void BM_typeDateAndLeave_sqlite(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores = bench::filledSqlite(
        QStringLiteral("ravelune-bench-periodes.sqlite3"), bench::realisticContractRecord);
    typeDateAndLeave(state, stores.get());
}

void BM_typeDateAndLeave_memory(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores =
        bench::contratInMemory(kRef.toStdString(), bench::realisticContractRecord);
    typeDateAndLeave(state, stores.get());
}

// The same in the whole window with its 10 open cases, every one visited, over the same store.
void BM_typeDateAndLeave_window(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores =
        bench::openWorkspacesSqlite(kWindowPath);
    bench::FullWindow full(*stores);
    auto* table = full.panel(0)->findChild<ui::PeriodesTable*>();
    if (!table || !full.ws(0) || full.ws(0)->saveState != store::SaveState::Saved) {
        state.SkipWithError("the case did not load in the window");
        return;
    }
    measureDateEntry(state, *table, *full.ws(0));
}

} // namespace

BENCHMARK(BM_typeDateAndLeave_window)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_typeDateAndLeave_sqlite)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_typeDateAndLeave_memory)->Iterations(300)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    const int failed = bench::runWidgetBenchmarks(argc, argv);
    bench::removeStore(kWindowPath);
    bench::removeStore(QDir::tempPath() + QStringLiteral("/ravelune-bench-periodes.sqlite3"));
    return failed;
}
