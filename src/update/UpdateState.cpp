/*
 * Stores the update's state, version and progress, tells listeners when one of them really
 * changes, and words such values for the header. headerStatus reads no UpdateState object: its
 * caller passes the values in, so it can be called on its own.
 */
#include "update/UpdateState.h"

namespace ravelune::app {

UpdateState::UpdateState(QObject* parent) : QObject(parent) {}

void UpdateState::setEtat(const QString& etat) {
    if (etat == m_etat)
        return;
    // Stored before the signal, so a slot that reads etat() already gets the new value.
    m_etat = etat;
    Q_EMIT changed();
}

void UpdateState::setVersionDisponible(const QString& version) {
    if (version == m_versionDisponible)
        return;
    m_versionDisponible = version;
    Q_EMIT changed();
}

void UpdateState::setProgression(int percent) {
    // Clamped before the comparison: with 100 stored, a call with 130 becomes 100 and emits
    // nothing.
    percent = std::clamp(percent, 0, 100);
    if (percent == m_progression)
        return;
    m_progression = percent;
    Q_EMIT changed();
}

HeaderStatus headerStatus(const QString& etat, const QString& versionDisponible, int progression,
                          bool shared) {
    if (etat == QLatin1String(UpdateState::kTelechargement)) {
        return {QStringLiteral(" Téléchargement de la version ") + versionDisponible +
                    QStringLiteral("… ") + QString::number(progression) + QStringLiteral(" % "),
                true, false};
    }
    if (etat == QLatin1String(UpdateState::kInstallation)) {
        return {QStringLiteral(" Installation de la version ") + versionDisponible +
                    QStringLiteral(", l'application va redémarrer… "),
                true, false};
    }
    // Any other state, a failed check included, falls through to the usual text.
    if (shared)
        return {QStringLiteral("Données partagées avec l'agence"), false, true};
    return {QStringLiteral("Données enregistrées localement"), false, true};
}

} // namespace ravelune::app
