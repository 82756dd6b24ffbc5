/*
 * Turns the save states reported for a case into the state a panel displays. States other than
 * Dirty are shown at once and cancel a waiting one; Dirty waits on a single timer, whose id in
 * m_attente doubles as the pending flag.
 */
#include "ui/workspace/AffichageSauvegarde.h"

#include <utility>

namespace ravelune::ui {

QString texteEtatSauvegarde(store::SaveState etat) {
    switch (etat) {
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
    return {};
}

AffichageSauvegarde::AffichageSauvegarde(store::TimerScheduler& timers, store::SaveState initial,
                                         QObject* parent)
    : QObject(parent), m_timers(timers), m_affiche(initial) {}

// The timer callback captures this, so a timer left running would call into a destroyed object.
AffichageSauvegarde::~AffichageSauvegarde() {
    annuler();
}

void AffichageSauvegarde::suivre(store::SaveState etat) {
    if (etat != store::SaveState::Dirty) {
        annuler();
        afficher(etat);
        return;
    }
    // A second Dirty does not restart the delay: with edits at 0 ms and 500 ms, the text still
    // changes at 700 ms.
    if (m_affiche == store::SaveState::Dirty || m_attente != 0)
        return;
    m_attente = m_timers.start(kDelaiNonSauvegardeMs, [this] {
        m_attente = 0;
        afficher(store::SaveState::Dirty);
    });
}

void AffichageSauvegarde::annuler() {
    if (const auto attente = std::exchange(m_attente, 0))
        m_timers.cancel(attente);
}

void AffichageSauvegarde::afficher(store::SaveState etat) {
    if (etat == m_affiche)
        return;
    m_affiche = etat;
    Q_EMIT afficheChanged();
}

} // namespace ravelune::ui
