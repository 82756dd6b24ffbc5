#include "ui/timeline/PeriodesTable.h"

#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodesHeader.h"
#include "ui/timeline/PeriodesStyle.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace ravelune::ui {

namespace periodes = rules::periodes;
namespace st = periodesStyle;

namespace {

constexpr int kFooterMargin = 8;

// The rows scroll under a header that stays in place vertically and follows them sideways,
// so that header cells always stand over their columns.
class BodyWithHeader final : public QScrollArea {
public:
    BodyWithHeader(QWidget* header, QWidget* parent) : QScrollArea(parent), m_header(header) {
        header->setParent(this);
        // First among the area's children, so that its sort buttons come before the rows in
        // the Tab order, which follows the order of the children.
        header->lower();
        setViewportMargins(0, header->height(), 0, 0);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        layOut();
    }
    void scrollContentsBy(int dx, int dy) override {
        QScrollArea::scrollContentsBy(dx, dy);
        layOut();
    }

private:
    void layOut() {
        const QRect viewportRect = viewport()->geometry();
        const int width = std::max(viewportRect.width(), widget() ? widget()->width() : 0);
        m_header->setGeometry(viewportRect.left() - horizontalScrollBar()->value(),
                              viewportRect.top() - m_header->height(), width, m_header->height());
    }

    QWidget* m_header;
};

// Showing a widget polishes it at once: a row never hidden is left to show with the table, so
// that it is styled once, with what it shows.
void showRow(QWidget* row, bool shown) {
    if (!shown)
        row->hide();
    else if (row->isHidden() && (row->testAttribute(Qt::WA_WState_ExplicitShowHide) ||
                                 row->parentWidget()->isVisible()))
        row->show();
}

} // namespace

PeriodesTable::PeriodesTable(const Appearance& appearance, store::WorkspaceManager& manager,
                             rules::DureesFrise durees, const QString& wsId, QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_editor(manager, std::move(durees)),
      m_wsId(wsId) {
    setObjectName(QStringLiteral("periodesTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Styled before any child exists, so that each takes the sheet once as it is made.
    applyStyle();

    m_header = new PeriodesHeader(appearance);
    connect(m_header, &PeriodesHeader::sortRequested, this, &PeriodesTable::sortBy);
    auto* body = new BodyWithHeader(m_header, this);
    m_body = body;
    m_body->setObjectName(QStringLiteral("periodesCorps"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setWidgetResizable(true);
    m_body->setFocusPolicy(Qt::NoFocus);
    m_body->viewport()->setAutoFillBackground(false);

    m_rowsWidget = new QWidget(m_body->viewport());
    m_rowsWidget->setObjectName(QStringLiteral("periodesLignes"));
    m_rowsWidget->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(m_rowsWidget);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    // Only the rows shown are made now, before the footer, so that they come first in the Tab
    // chain; a hidden row would cost as much to make and to polish as a shown one.
    store::WorkspaceRecord* ws = manager.getWs(m_wsId);
    if (ws)
        store::PeriodesEditor::ensurePeriodes(*ws);
    buildRows(shownFor(ws));
    m_body->setWidget(m_rowsWidget);
    layout->addWidget(m_body, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(kFooterMargin, kFooterMargin, kFooterMargin, kFooterMargin);
    m_expand = new ExpandButton(appearance, this);
    m_expand->setObjectName(QStringLiteral("periodesEtendre"));
    connect(m_expand, &ExpandButton::clicked, this, &PeriodesTable::toggleExpand);
    footer->addStretch(1);
    footer->addWidget(m_expand);
    footer->addStretch(1);
    layout->addLayout(footer);

    connect(&manager, &store::WorkspaceManager::workspaceChanged, this,
            &PeriodesTable::onWorkspaceChanged);
    connect(&appearance, &Appearance::changed, this, &PeriodesTable::applyStyle);
    // The rows already show the case.
    refreshFrame();
}

PeriodesTable::~PeriodesTable() = default;

PeriodeRow* PeriodesTable::row(int index) {
    if (index < 0 || index >= periodes::kNbLignes)
        return nullptr;
    buildRows(index + 1);
    return m_rows[static_cast<std::size_t>(index)];
}

int PeriodesTable::shownFor(const store::WorkspaceRecord* ws) {
    return ws && store::PeriodesEditor::isExpanded(*ws) ? periodes::kNbLignes
                                                        : periodes::kNbLignesReduites;
}

void PeriodesTable::buildRows(int count) {
    const std::size_t built = m_rows.size();
    if (static_cast<int>(built) >= count)
        return;
    const store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    const int shown = shownFor(ws);
    // Made in tab order (row by row, field by field), and never rebuilt.
    for (int i = static_cast<int>(built); i < count; ++i) {
        auto* row = new PeriodeRow(m_appearance, m_editor, m_wsId, i, m_rowsWidget);
        // What the row shows is set before it is first polished: a marked field or a motorcycle
        // row would otherwise be restyled at once.
        row->setPlateHidden(ws && ws->motoMode);
        row->refresh(true);
        // Before the stretch that keeps the rows at the top.
        m_rowsLayout->insertWidget(i, row);
        showRow(row, i < shown);
        m_rows.push_back(row);
    }
    if (built == 0)
        return;
    // A widget made later joins the window's Tab chain at its end: the new rows go after the
    // last stop of the rows already there, before whatever followed it, where the panel's and
    // the window's orderings (which follow the chain and the order of making) expect them.
    QWidget* previous = m_rows[built - 1]->lastTabStop();
    for (std::size_t i = built; i < m_rows.size(); ++i) {
        setTabOrder(previous, m_rows[i]);
        previous = m_rows[i]->lastTabStop();
    }
}

int PeriodesTable::shownRows() const {
    return m_expand->isExpanded() ? periodes::kNbLignes : periodes::kNbLignesReduites;
}

void PeriodesTable::refresh() {
    const std::size_t built = m_rows.size();
    store::WorkspaceRecord* ws = refreshFrame();
    if (!ws)
        return;
    const int shown = shownRows();
    // Rows made now show the case already.
    buildRows(shown);
    for (std::size_t i = 0; i < built; ++i) {
        PeriodeRow* row = m_rows[i];
        showRow(row, row->index() < shown);
        row->setPlateHidden(ws->motoMode);
        row->refresh();
    }
}

store::WorkspaceRecord* PeriodesTable::refreshFrame() {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    setEnabled(ws != nullptr);
    if (!ws)
        return nullptr;
    store::PeriodesEditor::ensurePeriodes(*ws);
    m_expand->setExpanded(store::PeriodesEditor::isExpanded(*ws));
    m_header->setSort(ws->_sortCol, ws->_sortDir);
    m_header->setPlateHidden(ws->motoMode);
    return ws;
}

QSize PeriodesTable::sizeHint() const {
    return {st::kMinWidth, heightForWidth(st::kMinWidth)};
}

int PeriodesTable::heightForWidth(int width) const {
    const int footer = m_expand->sizeHint().height() + 2 * kFooterMargin;
    const int scrollBarHeight =
        width < st::kMinWidth ? m_body->horizontalScrollBar()->sizeHint().height() : 0;
    return m_header->sizeHint().height() + shownRows() * st::kRowHeight + scrollBarHeight + footer;
}

void PeriodesTable::onWorkspaceChanged(const QString& wsId, store::WorkspaceSections sections) {
    // The plate column follows the mode.
    if (wsId == m_wsId &&
        sections & (store::WorkspaceSection::Periodes | store::WorkspaceSection::MotoMode))
        refresh();
}

void PeriodesTable::sortBy(const QString& column) {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    // The rows follow through the case notification the editor sends.
    m_editor.sortPeriodes(*ws, column);
}

void PeriodesTable::toggleExpand() {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    m_editor.toggleExpand(*ws);
    updateGeometry();
}

void PeriodesTable::applyStyle() {
    setStyleSheet(st::styleSheet(m_appearance.tokens()));
}

} // namespace ravelune::ui
