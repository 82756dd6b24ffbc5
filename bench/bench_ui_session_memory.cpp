// A broker's long session in the whole window over the store of 1,000,000 contracts (see
// FilledStore.h): 25,000 keystrokes spread over 88 cases opened by their reference one after
// the other (at most 10 open, the oldest closed), each case getting period end dates typed and
// left (saved at once) and comment text typed and left, all through the real save path. The
// process's resident memory is read at the start (the window shown, the first case open), every
// 1,000 keystrokes and at the end; its slope over the second half of the session is projected
// to a day of 200,000 keystrokes (8 hours at the pace of the hour measured by hand). Budget: the
// process under 64 MB at the end and for the projected day. The stores are kept for the next
// run: --delete-stores deletes them.
#include "BenchMain.h"
#include "FilledStore.h"
#include "UiBench.h"
#include "app/ContentArea.h"
#include "app/MainWindow.h"
#include "session/WorkspaceManager.h"
#include "ui/timeline/GrowingTextEdit.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodesTable.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

using namespace ravelune;

namespace {

constexpr int kWorkspaces = 88;
constexpr int kKeystrokes = 25'000;
constexpr double kDayKeystrokes = 200'000;
void fail(benchmark::State& state, const char* why) {
    state.SkipWithError(why);
}

double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// Least-squares slope of y over x.
double slope(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = double(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d != 0 ? (n * sxy - sx * sy) / d : 0;
}

// Types into the field, then leaves it for `next`; the keystrokes sent.
int typeAndLeave(QWidget* field, const QString& text, QWidget* next) {
    field->setFocus(Qt::MouseFocusReason);
    bench::typeText(field, text);
    next->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    return int(text.size()) + 1;
}

void BM_longSession(benchmark::State& state) {
    const std::unique_ptr<store::LocalStores> stores = bench::filledStores(int(state.range(0)));
    app::MainWindow window(*stores);
    if (!bench::activate(window)) {
        fail(state, "no active window");
        return;
    }
    store::WorkspaceManager& manager = window.manager();
    for (auto _ : state) {
        std::vector<double> keys;
        std::vector<double> rss;
        int typed = 0;
        int nextSample = 0;
        for (int visit = 0; typed < kKeystrokes; ++visit) {
            store::WorkspaceRecord* ws = manager.openReference(
                QString::fromStdString(bench::filledReference(visit % kWorkspaces)));
            QCoreApplication::processEvents();
            QWidget* panel = ws ? window.content().panelOf(ws->id) : nullptr;
            auto* table = panel ? panel->findChild<ui::PeriodesTable*>() : nullptr;
            auto* comment = panel ? panel->findChild<ui::GrowingTextEdit*>() : nullptr;
            if (!table || !comment || !table->row(9)) {
                fail(state, "a case did not open with its period table and comment");
                return;
            }
            if (typed >= nextSample) {
                keys.push_back(typed);
                rss.push_back(residentMB());
                nextSample += 1000;
            }
            for (int edit = 0; edit < 3; ++edit) {
                auto* field = table->row((visit + edit) % 10)->field(rules::periodes::Champ::Fin);
                field->selectAll();
                field->setFocus(Qt::MouseFocusReason);
                field->selectAll();
                typed += typeAndLeave(
                    field, QStringLiteral("3112") + QString::number(2030 + (visit + edit) % 7),
                    comment);
            }
            typed += typeAndLeave(comment,
                                  QStringLiteral(" Rappel %1 : pièces à relancer.")
                                      .arg(visit % 1000, 3, 10, QLatin1Char('0')),
                                  table->row(0)->field(rules::periodes::Champ::Fin));
            if (ws->saveState != store::SaveState::Saved) {
                fail(state, "an edit was not saved");
                return;
            }
            // The panels of closed cases go as the event loop would let them go: without a
            // running loop, deleteLater waits for ever.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        keys.push_back(typed);
        rss.push_back(residentMB());
        const std::size_t half = keys.size() / 2;
        const double perThousand = 1000 * slope({keys.begin() + long(half), keys.end()},
                                                {rss.begin() + long(half), rss.end()});
        state.counters["keystrokes"] = typed;
        state.counters["rss_start_MB"] = rss.front();
        state.counters["rss_end_MB"] = rss.back();
        state.counters["slope_MB_per_1000_keys"] = perThousand;
        state.counters["rss_day_MB"] = rss.back() + perThousand * (kDayKeystrokes - typed) / 1000;
    }
}

} // namespace

BENCHMARK(BM_longSession)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    if (bench::takeStoreFlags(argc, argv, {1'000'000}))
        return 0;
    bench::useOffscreenUnlessDisplayed();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
