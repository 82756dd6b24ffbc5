#pragma once

#include "ui/workspace/ColumnLayout.h"

#include <QObject>
#include <optional>

namespace ravelune::store {
class PreferencesStore;
}

namespace ravelune::ui {

// The widths of the three columns of the case panels, one instance for the whole run: every
// panel of every case shows the same widths. They are read from the preferences once (at the
// first panel shown) and written after every drag, keyboard step and reset. Store failures are
// swallowed: the widths in memory stay as they are.
class LargeursColonnes final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LargeursColonnes)

public:
    explicit LargeursColonnes(store::PreferencesStore& preferences, QObject* parent = nullptr);

    const ColumnWidths& largeurs() const { return m_largeurs; }
    // The separator being dragged, if any.
    std::optional<SeparatorKey> redimEnCours() const { return m_resizing; }
    bool isLoaded() const { return m_loaded; }

    // Reads the stored widths the first time it is called in the run (even when the read fails,
    // it is not tried again); later calls do nothing.
    void charger();
    void enregistrer();
    // Back to the default widths, written at once.
    void reinitialiser();

    // Starts dragging a separator: only with the primary button and a usable measure `ppu`
    // (pixels per weight unit). `x` is the pointer's horizontal position in any fixed frame.
    bool demarrerRedim(SeparatorKey key, Qt::MouseButton button, double x, double ppu);
    // Each move is one step from the widths at the start of the drag (never accumulated); a
    // refused step leaves the previous result.
    void followResize(double x);
    // Release or cancellation: the drag ends and the widths are written.
    void endResize();
    // One keyboard step (kKeyStepPx) for ArrowLeft / ArrowRight, then written. Yields whether the
    // key belongs to the separator (other keys are left to the widget).
    bool redimClavier(SeparatorKey key, int keyCode, double ppu);

Q_SIGNALS:
    void largeursChanged();
    void redimEnCoursChanged();

private:
    void setLargeurs(const ColumnWidths& largeurs);

    store::PreferencesStore& m_preferences;
    ColumnWidths m_largeurs;
    bool m_loaded = false;
    std::optional<SeparatorKey> m_resizing;
    ColumnWidths m_resizeStart;
    double m_startX = 0;
    double m_resizePpu = 0;
};

} // namespace ravelune::ui
