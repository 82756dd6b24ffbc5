#pragma once

#include "rules/PeriodesLignes.h"
#include "store/TimerScheduler.h"
#include "store/WorkspaceData.h"
#include "ui/timeline/FriseCanvas.h"
#include "ui/timeline/FrisePlan.h"

#include <QFrame>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace ravelune::store {
class ConfigStore;
class WorkspaceManager;
struct WorkspaceRecord;
} // namespace ravelune::store

namespace ravelune::ui {

class Appearance;
class FriseTotal;

// The timeline of a case, above its comment: one block per vehicle in motorcycle mode, else one
// block with a strip per plate (and one for the rows without plate), each block with its title,
// the dates of both window ends and its totals. It holds no state of its own: it follows the
// case's dates, mode, rows, claims and the rule configuration.
class FriseSection final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FriseSection)

public:
    FriseSection(const Appearance& appearance, store::WorkspaceManager& manager,
                 const store::ConfigStore& config, store::TimerScheduler& timers, FrameClock clock,
                 const QString& wsId, QWidget* parent = nullptr);
    ~FriseSection() override;

    // Reads the case and the configuration again.
    void refresh();

    std::vector<FriseCanvas*> canvases() const;
    std::vector<FriseTotal*> totals() const;

private:
    // What decides which blocks and strips are built.
    struct Forme {
        bool dateEffet = false;
        bool moto = false;
        int mois = 0;
        std::vector<rules::periodes::ImmatGroup> groupes;
        bool autres = false;
        friend bool operator==(const Forme&, const Forme&) = default;
    };
    struct Strip {
        FriseCanvas* canvas;
        QString filterType;
        QString immatFilter;
        QColor barColor;
        frise::ListeSinistres sinistres;
    };
    struct Bloc {
        QFrame* carte;
        std::vector<Strip> strips;
        QLabel* debut = nullptr;
        QLabel* fin = nullptr;
        FriseTotal* total = nullptr;
        QString filterType;
    };

    void onWorkspaceChanged(const QString& wsId, store::WorkspaceSections sections);
    Forme formeDe(const store::WorkspaceRecord& ws) const;
    void build(const Forme& forme);
    void buildBlocs(const Forme& forme);
    Bloc& addBloc(const QString& titre);
    void addStrip(Bloc& bloc, QVBoxLayout* pile, const QString& filterType,
                  const QString& immatFilter, const QColor& barColor,
                  frise::ListeSinistres sinistres);
    void finishBloc(Bloc& bloc, QVBoxLayout* pile, const QString& filterType);
    void applyColors();

    const Appearance& m_appearance;
    store::WorkspaceManager& m_manager;
    const store::ConfigStore& m_config;
    store::TimerScheduler& m_timers;
    FrameClock m_clock;
    QString m_wsId;
    QVBoxLayout* m_column;
    std::optional<Forme> m_forme;
    std::vector<Bloc> m_blocs;
};

// Builds the timeline section of a case for the right column of its panel. The services must
// outlive every section built; `clock` empty: the steady clock.
std::function<QWidget*(store::WorkspaceRecord& ws, QWidget* parent)>
friseSectionFactory(const Appearance& appearance, store::WorkspaceManager& manager,
                    const store::ConfigStore& config, store::TimerScheduler& timers,
                    FrameClock clock = {});

} // namespace ravelune::ui
