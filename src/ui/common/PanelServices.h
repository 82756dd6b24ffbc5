#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ravelune::store {
class ConfigStore;
class TimerScheduler;
class WorkspaceManager;
struct WorkspaceRecord;
} // namespace ravelune::store

namespace ravelune::ui {

class Appearance;
class LargeursColonnes;

// Builds the content of one column of a case panel for the case. The record stays open while
// the panel shows it, but may be closed a moment before the panel is deleted: code that runs on
// focus loss looks the case up again by its `id` (WorkspaceManager::getWs).
using ColumnFactory = std::function<QWidget*(store::WorkspaceRecord& ws, QWidget* parent)>;

// What fills the three columns of the body. An empty factory leaves the stand-in card.
struct PanelColumns {
    // The history form; built again when the case switches between car and motorcycle mode.
    ColumnFactory history;
    // The period table.
    ColumnFactory periodes;
    // The timeline section, above the comment card.
    ColumnFactory frise;
};

// The services a case panel works with, shared by every panel of the window.
struct PanelServices {
    const Appearance& appearance;
    store::WorkspaceManager& manager;
    const store::ConfigStore& config;
    LargeursColonnes& largeurs;
    // The panel's own delays (save status, copy confirmation); tests give manual timers.
    store::TimerScheduler& timers;
    // "Effacer" of the actions menu: asks whether to clear the case (by its identifier).
    std::function<void(const QString& wsId)> requestClear;
    PanelColumns colonnes;
    // Puts a text on the clipboard and tells whether it worked; empty: the system clipboard.
    std::function<bool(const QString& text)> clipboard;
    // Tells the broker in a notice that something asked for could not be done; empty: nothing.
    std::function<void(const QString& title, const QString& message)> tellFailure;
    // The statement reader command; empty: the one installed beside the program.
    QString releveProgram;
};

} // namespace ravelune::ui
