// One workstation of an agency for the two-workstation tests: a session over its own file (the
// list of open cases) and the agency's server (the contracts), told of the other workstations'
// saves by a listener as the program is. It works on one case, driven line by line on stdin:
//
//   open                     restores the list of open cases, or opens the case
//   set <path> <text>        an edit saved at once (paths: commentaire, corrections/<key>,
//                            periodes/<row>/<member>)
//   type <path> <text>       an edit left unsaved (its save waits a minute)
//   wait <version>           lets the listener tell saves until the case reaches the version or
//                            a choice waits (5 s at most)
//   get <path>               the case's value there, as JSON
//   choose <path> mine|theirs
//   edits <key> <from> <to>  the kill test's edits: corrections/<key> = from…to, most saved at
//                            once, some only written with the list of open cases; "E <n>" once
//                            edit n is durable (in the server or in the list), "DONE" when all
//                            are saved
//
// Every command but edits answers one line "S <state> <version> <notice> <conflict paths>".
//
// Usage: child_agency_workstation <file> <workstation> <schema> <reference>
#include "AgencyFixture.h"
#include "agency/PgKeyValueStore.h"
#include "agency/SaveListener.h"
#include "session/WorkspaceManager.h"
#include "store/LocalStores.h"
#include "store/StoreKeys.h"
#include "store/WorkspaceData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace ravelune;
using namespace ravelune::store;

namespace {

constexpr int kUnsavedMs = 60'000;
constexpr int kWaitMs = 5000;

void say(const std::string& text) {
    const std::string line = text + '\n';
    // Straight to the pipe: a line written is a line the parent reads after a kill.
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0)
        std::_Exit(3);
}

agency::AgencySettings settingsFor(const std::string& workstation, const std::string& schema) {
    agency::AgencySettings settings;
    settings.host = testing::environment("RAVELUNE_PG_HOST");
    settings.port = std::atoi(testing::environment("RAVELUNE_PG_PORT").c_str());
    settings.database = testing::environment("RAVELUNE_PG_DATABASE");
    settings.authorityFile = testing::environment("RAVELUNE_PG_CA");
    settings.user = testing::environment("RAVELUNE_PG_USER");
    settings.password = testing::environment("RAVELUNE_PG_PASSWORD");
    settings.schema = schema;
    settings.workstation = workstation;
    settings.reconnectEveryMs = 100;
    return settings;
}

// The member of the content a path names, made when missing.
Json& at(Json& data, const std::string& path) {
    Json* node = &data;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (node->is_array()) {
            const auto index = std::stoul(part);
            while (node->size() <= index)
                node->push_back(Json::object());
            node = &(*node)[index];
        } else {
            if (!node->is_object())
                *node = Json::object();
            node = &(*node)[part];
        }
    }
    return *node;
}

std::string status(const WorkspaceRecord* ws) {
    if (!ws)
        return "S none -1 0 -";
    std::string conflicts;
    if (ws->_sharing.merge) {
        for (const FieldConflict& conflict : ws->_sharing.merge->conflicts)
            conflicts += (conflicts.empty() ? "" : ",") + conflict.path.toStdString();
    }
    return "S " + saveStateName(ws->saveState).toStdString() + ' ' +
           std::to_string(ws->_version.value_or(-1)) + ' ' +
           std::to_string(static_cast<int>(ws->notice)) + ' ' +
           (conflicts.empty() ? "-" : conflicts);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    const std::string workstation = argv[2];
    const agency::AgencySettings settings = settingsFor(workstation, argv[3]);
    const QString reference = QString::fromLocal8Bit(argv[4]);
    auto server =
        std::make_unique<agency::PgKeyValueStore>(settings, std::set<std::string>{keys::contrats});
    server->open();
    auto stores = LocalStores::openUserStore(QString::fromLocal8Bit(argv[1]), std::move(server));
    WorkspaceManager manager(*stores);
    agency::SaveListener listener(settings);
    QObject::connect(&listener, &agency::SaveListener::contratSaved, &manager,
                     [&](const agency::ContratSaved& saved) {
                         manager.contratSavedElsewhere(saved.reference, saved.version, saved.user,
                                                       saved.workstation, stores->clock().nowMs());
                     });
    if (!listener.start())
        return 5;

    const auto theWorkspace = [&] { return manager.workspaceWithReference(reference); };
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command, path;
        words >> command >> path;
        std::string text;
        std::getline(words >> std::ws, text);
        WorkspaceRecord* ws = theWorkspace();
        if (command == "open") {
            if (!manager.restoreFromLS() || !theWorkspace())
                manager.openReference(reference);
        } else if ((command == "set" || command == "type") && ws) {
            at(ws->data, path) = text;
            manager.markDirty(ws, kWholeWorkspace, command == "set" ? 0 : kUnsavedMs);
        } else if (command == "wait" && ws) {
            const int version = std::stoi(path);
            QElapsedTimer waited;
            waited.start();
            while (theWorkspace() && theWorkspace()->_version.value_or(-1) < version &&
                   !theWorkspace()->_sharing.merge && waited.elapsed() < kWaitMs)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        } else if (command == "get" && ws) {
            say(at(ws->data, path).dump());
            continue;
        } else if (command == "choose" && ws) {
            manager.settleMerge(ws, {{QString::fromStdString(path),
                                      text == "mine" ? MergeSide::Mine : MergeSide::Theirs}});
        } else if (command == "edits" && ws) {
            std::istringstream range(text);
            int from = 0, to = 0;
            range >> from >> to;
            int durable = from - 1;
            const auto reportDurable = [&](int upTo) {
                const WorkspaceRecord* now = theWorkspace();
                if (!now || now->saveState != SaveState::Saved ||
                    manager.hasPendingTimer(now->id) || manager.hasPendingListWrite())
                    return;
                while (durable < upTo)
                    say("E " + std::to_string(++durable));
            };
            std::mt19937 rng(static_cast<unsigned>(from) * 7919u + workstation.size());
            for (int n = from; n <= to; ++n) {
                WorkspaceRecord* current = theWorkspace();
                at(current->data, "corrections/" + path) = n;
                if (rng() % 3 == 0) {
                    // Left unsaved and written with the list of open cases (as when the window
                    // is hidden): durable there, and saved from it after a kill.
                    manager.markDirty(current, kWholeWorkspace, kUnsavedMs);
                    manager.persist();
                    if (!manager.hasPendingListWrite())
                        while (durable < n)
                            say("E " + std::to_string(++durable));
                } else {
                    manager.markDirty(current);
                    reportDurable(n);
                }
                // The other workstation's saves are told between two edits.
                QCoreApplication::processEvents();
            }
            if (isUnsaved(theWorkspace()))
                manager.saveNow(theWorkspace());
            QElapsedTimer waited;
            waited.start();
            while (durable < to && waited.elapsed() < 4 * kWaitMs) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                reportDurable(to);
            }
            say(durable == to ? "DONE" : "STUCK " + status(theWorkspace()));
            continue;
        } else if (command == "quit") {
            break;
        }
        say(status(theWorkspace()));
    }
    return 0;
}
