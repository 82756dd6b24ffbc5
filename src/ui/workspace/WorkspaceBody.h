#pragma once

#include "ui/workspace/ColumnLayout.h"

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
    enum Column { History = 0, Periodes = 1, Frise = 2 };

    WorkspaceBody(const Appearance& appearance, LargeursColonnes& largeurs,
                  QWidget* parent = nullptr);

    // Puts the content of a column in place (the previous one is deleted).
    void setContent(Column column, QWidget* content);
    QWidget* content(Column column) const;
    // Where a column's content belongs: a content made here takes the window's style once,
    // instead of again for every widget when it is moved into place.
    QWidget* contentParent(Column column) const;
    // A column as laid out (the card, or the scrolling area of the timeline column).
    QWidget* column(Column column) const { return m_columns[column]; }
    // The columns' rendered widths summed, divided by 10.
    double pixelsPerUnit() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void orderTabs();
    void followResize();

    LargeursColonnes& m_largeurs;
    std::array<QWidget*, 3> m_columns{};
    std::array<QScrollArea*, 3> m_scrollAreas{};
    std::array<ColumnSeparator*, 2> m_separators{};
};

} // namespace ravelune::ui
