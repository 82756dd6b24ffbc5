#pragma once

#include "ui/workspace/ColonnesLayout.h"

#include <QWidget>
#include <array>

class QScrollArea;

namespace ravelune::ui {

class Appearance;
class ColumnSeparator;
class LargeursColonnes;

// The body of a case panel: the history column, a separator, the period-table column, a
// separator and the timeline column, in one row sharing the width by the shared weights. Each
// column scrolls its own content; the first two are cards as tall as their content (at most the
// body's height), the timeline column takes the whole height.
class WorkspaceBody final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkspaceBody)

public:
    enum Colonne { Historique = 0, Periodes = 1, Frise = 2 };

    WorkspaceBody(const Appearance& appearance, LargeursColonnes& largeurs,
                  QWidget* parent = nullptr);

    // Puts the content of a column in place (the previous one is deleted).
    void setContenu(Colonne colonne, QWidget* contenu);
    QWidget* contenu(Colonne colonne) const;
    // A column as laid out (the card, or the scrolling area of the timeline column).
    QWidget* colonne(Colonne colonne) const { return m_colonnes[colonne]; }
    // The scrolling area inside a column.
    QScrollArea* zone(Colonne colonne) const { return m_zones[colonne]; }
    ColumnSeparator* separateur(CleSeparateur cle) const;
    // The columns' rendered widths summed, divided by 10.
    double pixelsParUnite() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placer();
    void ordonnerTabulation();
    void suivreRedim();

    LargeursColonnes& m_largeurs;
    std::array<QWidget*, 3> m_colonnes{};
    std::array<QScrollArea*, 3> m_zones{};
    std::array<ColumnSeparator*, 2> m_separateurs{};
};

} // namespace ravelune::ui
