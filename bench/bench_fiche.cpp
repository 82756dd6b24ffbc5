// Exporting a case's analysis sheet. Budget: the sheet of a full motorcycle-mode case — 20 period
// rows, 10 car and 10 motorcycle claims, a warning on both coefficients, a comment — built,
// laid out and written as a PDF under 300 ms, the file under 300 KB.
#include "../tests/support/ManualClock.h"
#include "RealisticContrat.h"
#include "UiBench.h"
#include "rules/CorrectionsCles.h"
#include "session/WorkspaceRecord.h"
#include "store/LocalStores.h"
#include "store/MemoryKeyValueStore.h"
#include "store/WorkspaceData.h"
#include "ui/fiche/FicheContent.h"
#include "ui/fiche/FicheRenderer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace ravelune;

namespace {

// The busy case of the other benchmarks in motorcycle mode, with both claim lists full and
// coefficients the licences cannot reach.
store::WorkspaceRecord fullMotoWorkspace() {
    store::WorkspaceRecord ws;
    ws.id = QStringLiteral("ws_1");
    ws.ref = QStringLiteral("MOTO2026");
    // Fixed like the dates in the sheet's other inputs, so that the licence ages worked out from
    // it are the same at every run.
    ws.dateEffet = rules::DateCivile{2026, 4, 1};
    // The mode is held twice, in this field and in the JSON data below, and the measured case sets
    // both.
    ws.motoMode = true;
    ws.data = bench::realisticContratData(1);
    ws.data["motoMode"] = true;
    // A reference into ws.data: the writes below change the record itself, over what the realistic
    // case already holds.
    Json& corrections = ws.data[store::workspaceKeys::corrections];
    // At the effect date of 01/04/2026 this licence is four full years old and the motorcycle one
    // below only one, too short for 0.50 and 0.60.
    corrections[rules::correctionKeys::datePermisAuto] = "12/09/2021";
    corrections[rules::correctionKeys::datePermisMoto] = "03/05/2024";
    corrections[rules::correctionKeys::crmDeclare] = "0.50";
    corrections[rules::correctionKeys::crmDeclareMoto] = "0.60";
    corrections[rules::correctionKeys::immatriculation] = "FB-211-RX";
    corrections[rules::correctionKeys::nomSouscripteur] = "Claire Martin";
    const char* const types[] = {"Matériel", "Bris de glace", "Vol", "Corporel", "Incendie"};
    // The entries depend on i alone, so the car and motorcycle lists receive the same ten claims.
    for (const char* liste : {rules::correctionKeys::sinistresSaisis, "sinistres_saisis_moto"}) {
        Json entrees = Json::array();
        for (int i = 0; i < 10; ++i) {
            // True for Matériel and Corporel, at i = 0, 3, 5 and 8: four claims carry 50% and the
            // six others a null share.
            const bool resp = i % 5 == 0 || i % 5 == 3;
            // Days run from 10 to 19 and months from 1 to 9, so the literal zero before the month
            // gives two digits and each date exists: i = 0 gives 10/01/2018, i = 9 gives
            // 19/01/2019. Only that last claim is marked as withdrawn.
            entrees.push_back(
                {{"type", types[i % 5]},
                 {rules::correctionKeys::sinistre::date, std::to_string(10 + i) + "/0" +
                                                             std::to_string(1 + i % 9) + "/20" +
                                                             std::to_string(18 + i % 8)},
                 {rules::correctionKeys::sinistre::resp, resp ? Json("50%") : Json(nullptr)},
                 {rules::correctionKeys::sinistre::retire, i == 9}});
        }
        corrections[liste] = entrees;
    }
    return ws;
}

void BM_exportFullMotoWorkspace(benchmark::State& state) {
    // The stores live in memory and only supply the configuration, so no database access enters
    // the measure.
    store::LocalStores stores(std::make_unique<store::MemoryKeyValueStore>(),
                              std::make_unique<testing::ManualClock>());
    const store::WorkspaceRecord ws = fullMotoWorkspace();
    const QString path = QDir::temp().filePath(QStringLiteral("fiche-banc.pdf"));
    // A fixed moment instead of the system clock, so that each run builds the sheet from the same
    // input.
    const QDateTime now(QDate(2026, 3, 20), QTime(10, 30));
    std::vector<double> millis;
    int pages = 0;
    for (auto _ : state) {
        // The sheet is built and laid out anew in each iteration, because the budget covers the
        // whole path from the record to the written file.
        const auto start = std::chrono::steady_clock::now();
        const ui::fiche::FicheRenderer rendu(*ui::fiche::buildFiche(ws, stores.config(), now));
        if (!ui::fiche::exportPdf(rendu, path)) {
            state.SkipWithError("PDF not written");
            return;
        }
        // Read before the page count and the vector's growth, which stay out of the time.
        const auto end = std::chrono::steady_clock::now();
        pages = rendu.pages();
        millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    // Sorting puts the median in the middle, index 15 of 30, and the slowest export last.
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
    // Every iteration writes to the same path, so this is the size of the last export.
    state.counters["file_kb"] = static_cast<double>(QFileInfo(path).size()) / 1024.0;
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(BM_exportFullMotoWorkspace)->Iterations(30)->Unit(benchmark::kMillisecond);

// The sheets to be looked at: the measured one and the same case in car mode (a strip per
// plate).
void grab(const QString& dir) {
    store::LocalStores stores(std::make_unique<store::MemoryKeyValueStore>(),
                              std::make_unique<testing::ManualClock>());
    const QDateTime now(QDate(2026, 3, 20), QTime(10, 30));
    store::WorkspaceRecord ws = fullMotoWorkspace();
    ui::fiche::exportPdf(ui::fiche::FicheRenderer(*ui::fiche::buildFiche(ws, stores.config(), now)),
                         dir + QStringLiteral("/fiche_moto.pdf"));
    ws.motoMode = false;
    ws.ref = QStringLiteral("AUTO2026");
    ui::fiche::exportPdf(ui::fiche::FicheRenderer(*ui::fiche::buildFiche(ws, stores.config(), now)),
                         dir + QStringLiteral("/fiche_auto.pdf"));
}

int main(int argc, char** argv) {
    // Must come before the QApplication, which chooses its platform plugin when constructed; no
    // display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Runs only when the variable names a folder, and before the benchmarks, so its exports are
    // not timed.
    if (const QString dir = qEnvironmentVariable("RAVELUNE_GRAB_DIR"); !dir.isEmpty())
        grab(dir);
    return bench::runBenchmarks(argc, argv);
}
