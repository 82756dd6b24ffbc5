// A scripted editing session over the real SQLite store, for the crash test: several cases,
// local ones and ones with references, immediate and debounced edits, references given and
// changed, delayed saves falling due. Once an edit is durable, one line "E <wsId> <n>" is
// written (unbuffered) to stdout: edit n of that case must survive a kill from then on. An
// immediate edit is durable when markDirty returns; a debounced one once the case has no
// delayed write left (its delay ended, or a later operation wrote the case).
//
// Usage: child_workspace_session <database> <seed>
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "store/LocalStores.h"
#include "store/WorkspaceManager.h"

#include <QCoreApplication>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

namespace {

void report(const QString& wsId, int n) {
    const std::string line = "E " + wsId.toStdString() + ' ' + std::to_string(n) + '\n';
    // Straight to the pipe: a line written is a line the parent can read after the kill.
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0)
        std::_Exit(3);
}

// Changes the case's content the way the panels do: rows, form values, the comment; stamps the
// case and the edit number so that the parent can find the latest edit wherever it was kept.
void editContent(WorkspaceRecord& ws, int n, std::mt19937& rng) {
    Json& data = ws.data;
    if (!data.contains("periodes"))
        data["periodes"] = Json::array();
    Json& rows = data["periodes"];
    const int row = static_cast<int>(rng() % 20);
    while (static_cast<int>(rows.size()) <= row)
        rows.push_back(Json{{"type", "auto"},
                            {"debut", ""},
                            {"fin", ""},
                            {"indicatif", ""},
                            {"echeance", ""},
                            {"immat", ""}});
    rows[row]["debut"] = "01/0" + std::to_string(1 + n % 9) + "/2021";
    Json& corrections = data["corrections"];
    if (!corrections.is_object())
        corrections = Json::object();
    corrections["crm_declare"] = "0." + std::to_string(50 + n % 50);
    corrections["case"] = ws.id.toStdString();
    corrections["n"] = n;
    data["commentaire"] = "édition " + std::to_string(n) + " de " + ws.id.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    auto clock = std::make_unique<ManualClock>();
    ManualClock& time = *clock;
    LocalStores stores(LocalStores::openSqlite(QString::fromLocal8Bit(argv[1])), std::move(clock));
    ManualTimerScheduler timers(time);
    WorkspaceManager manager(stores, timers);
    std::mt19937 rng(static_cast<unsigned>(std::stoul(argv[2])));

    if (!manager.restoreFromLS())
        manager.wsAdd();
    std::map<QString, int> edits;
    std::map<QString, int> waiting; // debounced edits not yet durable, by case
    std::map<QString, int> refsGiven;
    const auto reportDurable = [&] {
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (manager.getWs(it->first) && manager.hasPendingTimer(it->first)) {
                ++it;
                continue;
            }
            report(it->first, it->second);
            it = waiting.erase(it);
        }
    };
    for (int step = 0; step < 400; ++step) {
        reportDurable();
        const auto cases = manager.workspaces();
        WorkspaceRecord* ws = cases[rng() % cases.size()];
        const unsigned dice = rng() % 100;
        if (dice < 10 && manager.count() < MAX_WS) {
            manager.wsAdd();
        } else if (dice < 17) {
            // A reference typed: a new case carries its content, a case with one saves it first.
            const QString ref =
                ws->id.toUpper() + QStringLiteral("-R") + QString::number(++refsGiven[ws->id]);
            manager.loadByRef(ws, ref);
        } else if (dice < 20) {
            manager.toggleMoto(ws);
        } else if (dice < 24) {
            manager.activate(ws->id);
        } else if (dice < 34) {
            timers.advance(rng() % 1200);
        } else if (ws->saveState != SaveState::Empty || ws->ref.isEmpty()) {
            const int n = ++edits[ws->id];
            editContent(*ws, n, rng);
            if (dice < 60) {
                manager.markDirtyDebounced(ws);
                waiting[ws->id] = n;
            } else {
                manager.markDirty(ws);
                waiting.erase(ws->id);
                report(ws->id, n);
            }
        }
    }
    return 0;
}
