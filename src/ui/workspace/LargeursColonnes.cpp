#include "ui/workspace/LargeursColonnes.h"

#include "store/PreferencesStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <utility>

namespace ravelune::ui {

namespace {

const QString kUtilisateur = QString::fromLatin1(store::keys::userId);

} // namespace

LargeursColonnes::LargeursColonnes(store::PreferencesStore& preferences, QObject* parent)
    : QObject(parent), m_preferences(preferences) {}

void LargeursColonnes::charger() {
    if (std::exchange(m_charge, true))
        return;
    // An unreadable store gives no preferences: the defaults stay.
    const std::optional<Json> preferences = m_preferences.getSettings(kUtilisateur);
    if (!preferences || !preferences->is_object())
        return;
    const auto membre = preferences->find("colonnes");
    if (membre == preferences->end())
        return;
    if (const std::optional<Largeurs> lues = lireColonnes(*membre))
        setLargeurs(*lues);
}

void LargeursColonnes::enregistrer() {
    try {
        Json membres = Json::object();
        membres["colonnes"] = ecrireColonnes(m_largeurs);
        m_preferences.saveSettings(kUtilisateur, membres);
    } catch (const store::StoreError&) {
        // A refused write keeps the widths in memory; the next change tries again.
    }
}

void LargeursColonnes::reinitialiser() {
    setLargeurs(Largeurs{});
    enregistrer();
}

bool LargeursColonnes::demarrerRedim(CleSeparateur cle, Qt::MouseButton bouton, double x,
                                     double ppu) {
    if (bouton != Qt::LeftButton || !(ppu > 0))
        return false;
    m_departRedim = m_largeurs;
    m_xDepart = x;
    m_ppuRedim = ppu;
    m_redim = cle;
    Q_EMIT redimEnCoursChanged();
    return true;
}

void LargeursColonnes::suivreRedim(double x) {
    if (!m_redim)
        return;
    if (const std::optional<Largeurs> pas =
            pasDeRedim(m_departRedim, *m_redim, x - m_xDepart, m_ppuRedim))
        setLargeurs(*pas);
}

void LargeursColonnes::finirRedim() {
    if (!m_redim)
        return;
    m_redim.reset();
    Q_EMIT redimEnCoursChanged();
    enregistrer();
}

bool LargeursColonnes::redimClavier(CleSeparateur cle, int touche, double ppu) {
    double dx = 0;
    if (touche == Qt::Key_Left)
        dx = -kPasClavierPx;
    else if (touche == Qt::Key_Right)
        dx = kPasClavierPx;
    else
        return false;
    if (!(ppu > 0))
        return true;
    if (const std::optional<Largeurs> pas = pasDeRedim(m_largeurs, cle, dx, ppu))
        setLargeurs(*pas);
    enregistrer();
    return true;
}

void LargeursColonnes::setLargeurs(const Largeurs& largeurs) {
    if (largeurs == m_largeurs)
        return;
    m_largeurs = largeurs;
    Q_EMIT largeursChanged();
}

} // namespace ravelune::ui
