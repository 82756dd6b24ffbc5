// A scripted editing session over the real SQLite store, for the crash test: several cases,
// local ones and ones with references, immediate and debounced edits, references given and
// changed, delayed saves falling due, text typed into fields that commit on leaving. Once an
// edit is durable, one line "E <case> <n>" is written (unbuffered) to stdout: edit n of that case
// must survive a kill from then on. An edit is durable once neither its case nor the list of
// open cases waits for a write (a delay or a retry): alone on its store, an immediate edit is so
// when markDirty returns; two windows may refuse each other's writes for a moment. Likewise
// "D <case> <n>" once draft n of the case is written.
//
// Usage: child_workspace_session <database> <seed> [<window> | --comment]
// With a window name the session is one more window on a store another session is using: it
// opens new cases instead of restoring the list, and names its cases "<window>:<id>". With
// --comment it only types into the comment of one case, a key every 150 ms without a pause: key
// n is reported once kSaveDebounceMs have passed since it was typed, the most a debounced
// change may wait.
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "rules/CorrectionsCles.h"
#include "rules/PeriodesLignes.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/WorkspaceData.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ravelune;
using namespace ravelune::store;
using namespace ravelune::testing;

namespace {

void report(char kind, const QString& workspaceName, int n) {
    const std::string line =
        kind + (' ' + workspaceName.toStdString()) + ' ' + std::to_string(n) + '\n';
    // Straight to the pipe: a line written is a line the parent can read after the kill.
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0)
        std::_Exit(3);
}

// Changes the case's content the way the panels do: rows, form values, the comment; stamps the
// case and the edit number so that the parent can find the latest edit wherever it was kept.
void editContent(WorkspaceRecord& ws, const QString& workspaceName, int n, std::mt19937& rng) {
    Json& data = ws.data;
    if (!data.contains(workspaceKeys::periodes))
        data[workspaceKeys::periodes] = Json::array();
    Json& rows = data[workspaceKeys::periodes];
    const int row = static_cast<int>(rng() % 20);
    while (static_cast<int>(rows.size()) <= row)
        rows.push_back(Json{{rules::periodes::TYPE, "auto"},
                            {rules::periodes::DEBUT, ""},
                            {rules::periodes::FIN, ""},
                            {rules::periodes::INDICATIF, ""},
                            {rules::periodes::ECHEANCE, ""},
                            {rules::periodes::IMMAT, ""}});
    rows[row][rules::periodes::DEBUT] = "01/0" + std::to_string(1 + n % 9) + "/2021";
    Json& corrections = data[workspaceKeys::corrections];
    if (!corrections.is_object())
        corrections = Json::object();
    corrections[rules::correctionKeys::crmDeclare] = "0." + std::to_string(50 + n % 50);
    corrections["case"] = workspaceName.toStdString();
    corrections["n"] = n;
    data[workspaceKeys::commentaire] =
        "édition " + std::to_string(n) + " de " + workspaceName.toStdString();
}

// Keys typed into the comment of a case with a reference, without a pause.
int typeComment(WorkspaceManager& manager, ManualTimerScheduler& timers, const Clock& clock) {
    constexpr int kKeyMs = 150;
    constexpr int kKeys = 400;
    WorkspaceRecord* ws = manager.wsAdd();
    manager.loadByRef(ws, ws->id.toUpper() + QStringLiteral("-C"));
    std::string typed;
    std::vector<qint64> typedAt;
    std::size_t reported = 0;
    for (int n = 1; n <= kKeys; ++n) {
        typed += static_cast<char>('a' + n % 26);
        typedAt.push_back(clock.nowMs());
        ws->data[workspaceKeys::commentaire] = typed;
        Json& corrections = ws->data[workspaceKeys::corrections];
        corrections["case"] = ws->id.toStdString();
        corrections["n"] = n;
        manager.markDirtyDebounced(ws);
        timers.advance(kKeyMs);
        while (reported < typedAt.size() && typedAt[reported] + kSaveDebounceMs <= clock.nowMs())
            report('E', ws->id, static_cast<int>(++reported));
    }
    return 0;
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

    if (argc > 3 && std::string(argv[3]) == "--comment")
        return typeComment(manager, timers, time);
    const QString window = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (!window.isEmpty() || !manager.restoreFromLS())
        manager.wsAdd();
    const auto workspaceName = [&](const QString& wsId) {
        return window.isEmpty() ? wsId : window + u':' + wsId;
    };
    std::map<QString, int> edits;
    std::map<QString, int> waiting; // debounced edits not yet durable, by case
    std::map<QString, int> drafts;
    std::map<QString, int> draftsWaiting; // drafts not yet written, by case
    std::map<QString, int> refsGiven;
    const auto reportDurable = [&] {
        if (manager.hasPendingListWrite())
            return;
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (manager.getWs(it->first) && manager.hasPendingTimer(it->first)) {
                ++it;
                continue;
            }
            report('E', workspaceName(it->first), it->second);
            it = waiting.erase(it);
        }
        if (!manager.hasPendingDraftWrite()) {
            for (const auto& [wsId, n] : draftsWaiting)
                report('D', workspaceName(wsId), n);
            draftsWaiting.clear();
        }
    };
    for (int step = 0; step < 400; ++step) {
        reportDurable();
        const auto workspaces = manager.workspaces();
        WorkspaceRecord* ws = workspaces[rng() % workspaces.size()];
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
        } else if (dice < 44) {
            // A key typed into a field that commits on leaving; the text names its case.
            const int n = ++drafts[ws->id];
            manager.keepDraft(ws, QStringLiteral("periodes/0/indicatif"),
                              workspaceName(ws->id) + u'#' + QString::number(n));
            draftsWaiting[ws->id] = n;
        } else if (ws->saveState != SaveState::Empty || ws->ref.isEmpty()) {
            const int n = ++edits[ws->id];
            editContent(*ws, workspaceName(ws->id), n, rng);
            waiting[ws->id] = n;
            if (dice < 65) {
                manager.markDirtyDebounced(ws);
            } else {
                manager.markDirty(ws);
                if (window.isEmpty() &&
                    (manager.hasPendingTimer(ws->id) || manager.hasPendingListWrite()))
                    std::_Exit(4); // alone on its store, an immediate edit is durable at once
                reportDurable();
            }
        }
    }
    return 0;
}
