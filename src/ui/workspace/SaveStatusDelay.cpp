/*
 * Turns save states and case notices into the French text of the status, and holds back the
 * "dirty" state so that quick saves pass unseen. follow() receives each state: "dirty" waits on a
 * timer, any other state cancels that timer and shows at once. m_pending holds the one timer that
 * may be running.
 */
#include "ui/workspace/SaveStatusDelay.h"

#include <utility>

namespace ravelune::ui {

QString saveStateText(store::SaveState state) {
    switch (state) {
    case store::SaveState::Empty:
        return QStringLiteral("—");
    case store::SaveState::Loading:
        return QStringLiteral("Chargement…");
    case store::SaveState::Saved:
        return QStringLiteral("Sauvegardé");
    case store::SaveState::Dirty:
        return QStringLiteral("Non sauvegardé");
    case store::SaveState::Local:
        return QStringLiteral("Sauvegardé localement");
    case store::SaveState::Error:
        return QStringLiteral("Échec — réessai…");
    }
    // The switch has no default, so the compiler can warn when a new state has no text.
    return {};
}

WorkspaceNoticeText workspaceNoticeText(store::WorkspaceNotice notice) {
    switch (notice) {
    case store::WorkspaceNotice::None:
        break;
    case store::WorkspaceNotice::OtherVersionKept:
        return {QStringLiteral("modifié dans une autre fenêtre"),
                QStringLiteral("Ce dossier a aussi été enregistré dans une autre fenêtre. Votre "
                               "version est enregistrée ; l'autre est gardée dans « Versions "
                               "précédentes… » du menu Actions.")};
    case store::WorkspaceNotice::ReplacedElsewhere:
        return {QStringLiteral("remplacé dans une autre fenêtre"),
                QStringLiteral("Une autre fenêtre a enregistré ce dossier après vous. Votre "
                               "version est gardée dans « Versions précédentes… » du menu "
                               "Actions ; votre prochaine modification enregistre ce que cette "
                               "fenêtre montre.")};
    case store::WorkspaceNotice::ChoiceWaiting:
        return {QStringLiteral("un choix attend"),
                QStringLiteral("Ce dossier a été modifié sur un autre poste et les mêmes champs "
                               "ont changé ici. Vos valeurs restent affichées et gardées ; "
                               "choisissez celles à garder pour enregistrer.")};
    case store::WorkspaceNotice::Unreadable:
        return {QStringLiteral("dossier illisible, saisie gardée"),
                QStringLiteral("L'enregistrement de ce dossier n'a pas pu être lu. Ce que vous "
                               "saisissez est gardé et un nouvel essai est fait toutes les 5 "
                               "secondes.")};
    }
    return {};
}

// The initial state shows without delay or signal, even when it is "dirty". The scheduler must
// outlive this object.
SaveStatusDelay::SaveStatusDelay(store::TimerScheduler& timers, store::SaveState initial,
                                 QObject* parent)
    : QObject(parent), m_timers(timers), m_shown(initial) {}

SaveStatusDelay::~SaveStatusDelay() {
    // The timer's callback captures `this`, so it must not fire after destruction.
    cancel();
}

void SaveStatusDelay::follow(store::SaveState state) {
    if (state != store::SaveState::Dirty) {
        cancel();
        setShown(state);
        return;
    }
    // Further changes do not restart the wait: with changes at 0 and 500 ms, "dirty" shows at 700
    // ms, not 1200. A save at 300 ms cancels it, and if "saved" was showing nothing is emitted.
    if (m_shown == store::SaveState::Dirty || m_pending != 0)
        return;
    m_pending = m_timers.start(kDirtyDelayMs, [this] {
        // The timer has fired: its id is dropped so that a later change can start a new one.
        m_pending = 0;
        setShown(store::SaveState::Dirty);
    });
}

void SaveStatusDelay::cancel() {
    // The id is cleared as it is taken, so a second call does nothing.
    if (const auto startHint = std::exchange(m_pending, 0))
        m_timers.cancel(startHint);
}

void SaveStatusDelay::setShown(store::SaveState state) {
    if (state == m_shown)
        return;
    // Stored before the signal, so that slots reading shown() get the new state.
    m_shown = state;
    Q_EMIT shownChanged();
}

} // namespace ravelune::ui
