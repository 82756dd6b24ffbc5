// Typing a date in the period table and leaving the field, with the case saved at once into a
// SQLite contract store of 100,000 contracts. Measured from the Tab that leaves the field until
// the row, its month count and the case's save state are up to date and the window has been
// repainted. Budget: under 16 ms (one frame). The same with only the case, in memory, shows the
// table's own share.
#include "RealisticCase.h"
#include "rules/DureesFrise.h"
#include "store/LocalStores.h"
#include "store/MemoryKeyValueStore.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/HoverTip.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodesTable.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace ravelune;

namespace {

// Key presses as the keyboard sends them to the focused field.
void press(QWidget* widget, int key, const QString& text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
}

void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        press(widget, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_unknown, QString(c));
}

bool activate(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    for (int i = 0; i < 100 && !window.isActiveWindow(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window.isActiveWindow();
}

const QString kPath = QDir::tempPath() + QStringLiteral("/ravelune-bench-periodes.sqlite3");
constexpr int kContracts = 100'000;
const QString kRef = QStringLiteral("REF42");

// The user's SQLite file grown to 100,000 realistic contracts, written in one transaction.
std::unique_ptr<store::LocalStores> filledSqlite() {
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(kPath + QLatin1String(suffix));
    auto stores = std::make_unique<store::LocalStores>(store::LocalStores::openSqlite(kPath));
    Json record = bench::realisticContractRecord("REF0", 0);
    stores->kv().transaction([&] {
        for (int i = 0; i < kContracts; ++i) {
            const std::string ref = "REF" + std::to_string(i);
            record["ref"] = ref;
            stores->kv().setMember(store::keys::contrats, ref, dumpCompact(record));
        }
    });
    return stores;
}

// Only the case, in memory: what is left to measure is the table's own work.
std::unique_ptr<store::LocalStores> caseInMemory() {
    auto stores =
        std::make_unique<store::LocalStores>(std::make_unique<store::MemoryKeyValueStore>());
    stores->kv().setMember(store::keys::contrats, kRef.toStdString(),
                           dumpCompact(bench::realisticContractRecord(kRef.toStdString(), 0)));
    return stores;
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
    if (!activate(window)) {
        state.SkipWithError("no active window");
        return;
    }

    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const int row = i % 10;
        auto* field = table->row(row)->findChild<ui::PeriodeField*>(QStringLiteral("fin"));
        auto* mois = table->row(row)->findChild<QLabel*>(QStringLiteral("periodeMois"));
        const int year = 2030 + i % 7;
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        typeText(field, QStringLiteral("3112") + QString::number(year));
        ++i;

        const auto start = std::chrono::steady_clock::now();
        press(field, Qt::Key_Tab);
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();

        const bool upToDate = field->text() == QStringLiteral("31/12/%1").arg(year) &&
                              !mois->text().isEmpty() && ws->saveState == store::SaveState::Saved;
        if (!upToDate) {
            state.SkipWithError("the row was not up to date after leaving the field");
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
    state.counters["version"] = ws->_version.value_or(-1);
}

void BM_typeDateAndLeave_sqlite(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores = filledSqlite();
    typeDateAndLeave(state, stores.get());
}

void BM_typeDateAndLeave_memory(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores = caseInMemory();
    typeDateAndLeave(state, stores.get());
}

} // namespace

BENCHMARK(BM_typeDateAndLeave_sqlite)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_typeDateAndLeave_memory)->Iterations(300)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
