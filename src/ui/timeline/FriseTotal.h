#pragma once

#include "rules/DateCivile.h"
#include "rules/Json.h"
#include "store/TimerScheduler.h"
#include "ui/timeline/FriseTotalFigures.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace ravelune::ui {

class Appearance;
class WrapRow;

// What a totals panel counts.
struct FriseTotalInputs {
    Json periodes = Json::array();
    rules::DateCivile dateEffet;
    QString filterType; // "auto", "moto"; empty: every row
    int totalMonths = 36;
    int reliquatJours = 15;
    int interruptionMois = 24;
};

// The totals under a timeline: the insured months of the window counted up frame by frame, then
// the months missing, one badge per gap and the bonus-loss box after a long final
// interruption. Hidden when nothing of the window is covered.
class FriseTotal final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FriseTotal)

public:
    FriseTotal(const Appearance& appearance, store::TimerScheduler& timers,
               QWidget* parent = nullptr);
    ~FriseTotal() override;

    // The count climbs again from 0 when the coverage has to be computed again (dates, types,
    // rows, window, filter, threshold); other changes only refresh the texts.
    void setInputs(FriseTotalInputs inputs);

    const frise::TotalFigures& figures() const { return m_figures; }
    int shownCount() const { return m_shown; }
    bool complete() const { return m_shown == m_figures.couverture.total; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restartClimb();
    void step(quint64 token);
    void refresh();
    void rebuildBadges();
    void applyStyle();
    void cancelClimb();

    const Appearance& m_appearance;
    store::TimerScheduler& m_timers;
    FriseTotalInputs m_inputs;
    QString m_cle; // what the coverage depends on
    frise::TotalFigures m_figures;
    int m_shown = 0;
    quint64 m_token = 0;
    store::TimerScheduler::TimerId m_timer = 0;
    bool m_wasShown = false;

    QLabel* m_couverture;
    QLabel* m_interruption;
    QWidget* m_badges;
    WrapRow* m_badgeRow;
    QLabel* m_alerte = nullptr; // made when first shown
};

} // namespace ravelune::ui
