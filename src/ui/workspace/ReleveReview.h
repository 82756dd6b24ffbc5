#pragma once

#include "session/ReleveImportPlan.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QGridLayout;

namespace ravelune::ui {

// What the review of one statement shows: each value found beside the picture of the page it
// was read from, with what the case holds (a replacement shown as old → new), then the periods
// and the claims, each with its tick. The ticks start as the plan says; the widget keeps the
// plan with the broker's ticks and changes nothing else.
class Appearance;

class ReleveReview final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReleveReview)

public:
    ReleveReview(const Appearance& appearance, store::releveImport::Plan plan,
                 const store::ReleveLu& releve, QWidget* parent = nullptr);

    const store::releveImport::Plan& plan() const { return m_plan; }
    // The ticks in the order they are shown: values, periods, claims.
    const std::vector<QCheckBox*>& ticks() const { return m_ticks; }

Q_SIGNALS:
    void tickedChanged(int count);

private:
    void addSection(const QString& title);
    void addRow(bool& ticked, bool offered, const QString& label, const QString& value,
                const QString& note, const char* noteTone, const QByteArray* crop);

    const Appearance& m_appearance;
    store::releveImport::Plan m_plan;
    QGridLayout* m_grid;
    std::vector<QCheckBox*> m_ticks;
};

} // namespace ravelune::ui
