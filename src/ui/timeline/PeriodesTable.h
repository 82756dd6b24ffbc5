#pragma once

#include "rules/DureesFrise.h"
#include "session/PeriodesEditor.h"
#include "store/WorkspaceData.h"

#include <QString>
#include <QWidget>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace ravelune::ui {

class Appearance;
class ExpandButton;
class PeriodeRow;
class PeriodesHeader;

// The period table of one case: the header with its sort marks, 10 or 20 rows and the
// expand/reduce button. Rows are built once and updated in place, so nothing the user is typing
// is ever rebuilt away; the table follows the case's rows through the manager's notifications.
// The rows beyond the reduced count are built when they are first shown (or asked for).
class PeriodesTable final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodesTable)

public:
    PeriodesTable(const Appearance& appearance, store::WorkspaceManager& manager,
                  rules::DureesFrise durees, const QString& wsId, QWidget* parent = nullptr);
    ~PeriodesTable() override;

    const QString& wsId() const { return m_wsId; }
    const store::PeriodesEditor& editor() const { return m_editor; }
    PeriodesHeader* header() const { return m_header; }
    // The row widget at a position (0 to 19), built with those before it if it was not yet, or
    // null.
    PeriodeRow* row(int index);
    // How many rows are shown (10 or 20).
    int shownRows() const;

    // Reads the case again: repairs its rows, shows them, the sort marks, the shown count and
    // the plate column. Fields being typed in keep their text.
    void refresh();

    // Every shown row without a vertical scroll bar; a column narrower than the row adds the
    // horizontal one.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    // How many rows the case shows (all of them when it is expanded).
    static int shownFor(const store::WorkspaceRecord* ws);
    // Makes the rows up to `count`, each showing the case.
    void buildRows(int count);
    // Everything but the rows (enabled, expanded, sort marks, plate header), after repairing
    // the case's rows; the case, or null when it is closed.
    store::WorkspaceRecord* refreshFrame();
    void onWorkspaceChanged(const QString& wsId, store::WorkspaceSections sections);
    void sortBy(const QString& column);
    void toggleExpand();
    void applyStyle();

    const Appearance& m_appearance;
    store::PeriodesEditor m_editor;
    const QString m_wsId;
    PeriodesHeader* m_header;
    QScrollArea* m_body;
    QWidget* m_rowsWidget;
    QVBoxLayout* m_rowsLayout;
    std::vector<PeriodeRow*> m_rows;
    ExpandButton* m_expand;
};

} // namespace ravelune::ui
