// Typing one character in the car coefficient field of a full motorcycle-mode case (20 period
// rows, 10 car and 10 motorcycle claims, both coefficient warnings computed), the case saved at
// every keystroke into a SQLite contract store of 100,000 contracts. Measured from the key press
// until the stored value, the computed rows, the warnings and the badge are up to date and the
// window has been repainted. Budget: under 16 ms median (one frame), in the whole window with its
// 10 open cases (`_window`, what a broker meets). The form alone in a small window over the same
// store, and with only the case in memory, show the form's own share.
#include "FullWindow.h"
#include "RealisticContrat.h"
#include "UiBench.h"
#include "rules/CorrectionsCles.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/WorkspaceData.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/StyleSheet.h"
#include "ui/history/CorrInput.h"
#include "ui/history/HistoryColumn.h"
#include "ui/history/HistoryFields.h"
#include "ui/history/ValidationForms.h"

#include <QApplication>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace ravelune;

namespace {

const QString kRef = QStringLiteral("REF42");
const QString kWindowPath =
    QDir::tempPath() + QStringLiteral("/ravelune-bench-history-window.sqlite3");

// Ten claims a year apart from `annee`, engaging ones among them, as the claims form writes them.
Json claims(int annee, const char* jourMois) {
    const char* const types[] = {"Matériel", "Corporel", "Bris de glace", "Vol", "Matériel"};
    const char* const resps[] = {"100%", "50%", nullptr, nullptr, "0%"};
    Json list = Json::array();
    for (int i = 0; i < 10; ++i) {
        Json entry = Json::object();
        entry["type"] = types[i % 5];
        entry["date"] = std::string(jourMois) + '/' + std::to_string(annee + i);
        entry["resp"] = resps[i % 5] ? Json(resps[i % 5]) : Json();
        list.push_back(entry);
    }
    return list;
}

// The realistic case in motorcycle mode with both histories filled in the form.
Json historyContrat(const std::string& ref, int seed) {
    Json record = bench::realisticContractRecord(ref, seed);
    Json& data = record["data"];
    data["motoMode"] = true;
    Json& corrections = data[store::workspaceKeys::corrections];
    corrections[rules::correctionKeys::crmDeclare] = "0.6";
    corrections[rules::correctionKeys::datePermisAuto] = "12/09/2011";
    corrections[rules::correctionKeys::crmDeclareMoto] = "0.64";
    corrections[rules::correctionKeys::datePermisMoto] = "03/05/2016";
    corrections[rules::correctionKeys::sinistresSaisis] = claims(2014, "14/09");
    corrections[rules::correctionKeys::sinistresSaisisMoto] = claims(2016, "20/05");
    return record;
}

// Types one digit of the car coefficient, as many times as the state asks: the time from the
// key press until the value, the warnings and the badge are up to date.
void measureCrmKeystroke(benchmark::State& state, ui::ValidationForm& formRef,
                         store::WorkspaceRecord& wsRef, store::LocalStores& storesRef) {
    ui::ValidationForm* form = &formRef;
    store::WorkspaceRecord* ws = &wsRef;
    store::LocalStores* stores = &storesRef;
    ui::CorrInput* crm = form->input("crm_declare");
    ui::VigilBadge* badge = form->crmRow(ui::ValidationForm::Automobile)->badge();
    crm->setFocus(Qt::TabFocusReason);

    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        // "0." then one digit: the coefficient goes above and below what the claims allow.
        crm->selectAll();
        bench::press(crm, Qt::Key_Backspace);
        bench::press(crm, Qt::Key_0, QStringLiteral("0"));
        bench::press(crm, Qt::Key_Period, QStringLiteral("."));
        QCoreApplication::processEvents();
        const int digit = 3 + i++ % 7;

        const auto start = std::chrono::steady_clock::now();
        bench::press(crm, Qt::Key_0 + digit, QString::number(digit));
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();

        const QString expected = QStringLiteral("0.%1").arg(digit);
        const std::optional<rules::Vigil> vigil =
            store::CorrectionsEditor::antecedents(*ws, stores->config()).automobile.vigil;
        const bool upToDate = crm->text() == expected &&
                              store::CorrectionsEditor::value(*ws, "crm_declare") == expected &&
                              badge->vigil() == vigil && badge->isVisible() == vigil.has_value() &&
                              ws->saveState == store::SaveState::Saved;
        if (!upToDate) {
            state.SkipWithError("the form was not up to date after the keystroke");
            return;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    bench::reportMicros(state, std::move(micros));
    state.counters["version"] = ws->_version.value_or(-1);
}

void typeInCrm(benchmark::State& state, store::LocalStores* stores) {
    store::WorkspaceManager manager(*stores);
    ui::Appearance appearance(stores->kv());
    appearance.init();
    store::WorkspaceRecord* ws = manager.wsAdd();
    manager.loadByRef(ws, kRef);
    if (ws->saveState != store::SaveState::Saved || !ws->motoMode || !ws->dateEffet) {
        state.SkipWithError("the case did not load");
        return;
    }

    QWidget window;
    window.setObjectName(QStringLiteral("shellRoot"));
    window.setStyleSheet(ui::buildStyleSheet(appearance.tokens()));
    window.resize(400, 1000);
    auto* layout = new QVBoxLayout(&window);
    auto* form = static_cast<ui::ValidationForm*>(
        ui::historyFormFactory(appearance, manager, stores->config())(*ws, &window));
    layout->addWidget(form);
    if (!bench::activate(window)) {
        state.SkipWithError("no active window");
        return;
    }
    measureCrmKeystroke(state, *form, *ws, *stores);
}

void BM_typeInCrm_sqlite(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores =
        bench::filledSqlite(QStringLiteral("ravelune-bench-history.sqlite3"), historyContrat);
    typeInCrm(state, stores.get());
}

void BM_typeInCrm_memory(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores =
        bench::contratInMemory(kRef.toStdString(), historyContrat);
    typeInCrm(state, stores.get());
}

// The same in the whole window with its 10 open cases (each the same motorcycle-mode case), every
// one visited, over the same store.
void BM_typeInCrm_window(benchmark::State& state) {
    static const std::unique_ptr<store::LocalStores> stores =
        bench::openWorkspacesSqlite(kWindowPath, historyContrat);
    bench::FullWindow full(*stores);
    auto* form = full.panel(0)->findChild<ui::ValidationForm*>();
    store::WorkspaceRecord* ws = full.ws(0);
    if (!form || !ws || ws->saveState != store::SaveState::Saved || !ws->motoMode) {
        state.SkipWithError("the case did not load in the window");
        return;
    }
    measureCrmKeystroke(state, *form, *ws, *stores);
}

} // namespace

BENCHMARK(BM_typeInCrm_window)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_typeInCrm_sqlite)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_typeInCrm_memory)->Iterations(300)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    const int failed = bench::runWidgetBenchmarks(argc, argv);
    bench::removeStore(kWindowPath);
    bench::removeStore(QDir::tempPath() + QStringLiteral("/ravelune-bench-history.sqlite3"));
    return failed;
}
