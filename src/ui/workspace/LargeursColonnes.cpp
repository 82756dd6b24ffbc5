/*
 * Keeps one set of column widths in memory, changes it by drag, keyboard or reset, and stores it
 * through the preferences. A drag runs demarrerRedim(), then followResize() for the moves, then
 * endResize(), which is the step that saves. Changes of width go through setLargeurs(), so
 * listeners hear only of real differences.
 */
#include "ui/workspace/LargeursColonnes.h"

#include "store/PreferencesStore.h"
#include "store/StoreError.h"
#include "store/StoreKeys.h"

#include <utility>

namespace ravelune::ui {

namespace {

const QString kUser = QString::fromLatin1(store::keys::userId);

} // namespace

LargeursColonnes::LargeursColonnes(store::PreferencesStore& preferences, QObject* parent)
    : QObject(parent), m_preferences(preferences) {}

void LargeursColonnes::charger() {
    // The flag is set before reading, so a failed or empty read also counts as the one attempt.
    if (std::exchange(m_loaded, true))
        return;
    // An unreadable store gives no preferences: the defaults stay.
    const std::optional<Json> preferences = m_preferences.getSettings(kUser);
    if (!preferences || !preferences->is_object())
        return;
    const auto member = preferences->find("colonnes");
    if (member == preferences->end())
        return;
    if (const std::optional<ColumnWidths> stored = readColumns(*member))
        setLargeurs(*stored);
}

void LargeursColonnes::enregistrer() {
    try {
        Json members = Json::object();
        members["colonnes"] = writeColumns(m_largeurs);
        m_preferences.saveSettings(kUser, members);
    } catch (const store::StoreError&) {
        // A refused write keeps the widths in memory; the next change tries again.
    }
}

void LargeursColonnes::reinitialiser() {
    setLargeurs(ColumnWidths{});
    enregistrer();
}

bool LargeursColonnes::demarrerRedim(SeparatorKey key, Qt::MouseButton button, double x,
                                     double ppu) {
    // Written as !(ppu > 0) so that NaN is refused along with zero and negative measures.
    if (button != Qt::LeftButton || !(ppu > 0))
        return false;
    m_resizeStart = m_largeurs;
    m_startX = x;
    m_resizePpu = ppu;
    m_resizing = key;
    Q_EMIT redimEnCoursChanged();
    return true;
}

void LargeursColonnes::followResize(double x) {
    if (!m_resizing)
        return;
    // The offset is taken from the start of the drag: from x = 100, moves to 130 and then 120 give
    // 30 and then 20, not a running sum.
    if (const std::optional<ColumnWidths> step =
            resizeStep(m_resizeStart, *m_resizing, x - m_startX, m_resizePpu))
        setLargeurs(*step);
}

void LargeursColonnes::endResize() {
    if (!m_resizing)
        return;
    // Cleared before the signal, so listeners already see no drag in progress.
    m_resizing.reset();
    Q_EMIT redimEnCoursChanged();
    enregistrer();
}

bool LargeursColonnes::redimClavier(SeparatorKey key, int keyCode, double ppu) {
    double dx = 0;
    if (keyCode == Qt::Key_Left)
        dx = -kKeyStepPx;
    else if (keyCode == Qt::Key_Right)
        dx = kKeyStepPx;
    else
        return false;
    // The arrow key still counts as handled without a usable measure, so the caller does not pass
    // it on.
    if (!(ppu > 0))
        return true;
    if (const std::optional<ColumnWidths> step = resizeStep(m_largeurs, key, dx, ppu))
        setLargeurs(*step);
    enregistrer();
    return true;
}

void LargeursColonnes::setLargeurs(const ColumnWidths& largeurs) {
    if (largeurs == m_largeurs)
        return;
    m_largeurs = largeurs;
    Q_EMIT largeursChanged();
}

} // namespace ravelune::ui
