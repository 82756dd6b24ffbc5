#pragma once

#include "store/TimerScheduler.h"
#include "store/WorkspaceRecord.h"

#include <QObject>
#include <QString>

namespace ravelune::ui {

// Delay before a case's change shows as "Non sauvegardé": a save that follows quickly never
// makes the status blink.
inline constexpr int kDelaiNonSauvegardeMs = 700;

// The text next to a case's save dot ("Sauvegardé", "Non sauvegardé", ...).
QString texteEtatSauvegarde(store::SaveState etat);

// The save state a panel shows: the case's state, except that a change to "dirty" shows only
// 700 ms later and is forgotten when any other state comes first.
class AffichageSauvegarde final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AffichageSauvegarde)

public:
    AffichageSauvegarde(store::TimerScheduler& timers, store::SaveState initial,
                        QObject* parent = nullptr);
    // The pending change, if any, is cancelled with the panel.
    ~AffichageSauvegarde() override;

    store::SaveState affiche() const { return m_affiche; }
    // The case's state changed.
    void suivre(store::SaveState etat);

Q_SIGNALS:
    void afficheChanged();

private:
    void annuler();
    void afficher(store::SaveState etat);

    store::TimerScheduler& m_timers;
    store::SaveState m_affiche;
    store::TimerScheduler::TimerId m_attente = 0; // 0: none pending
};

} // namespace ravelune::ui
