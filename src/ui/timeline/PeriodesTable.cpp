#include "ui/timeline/PeriodesTable.h"

#include "store/WorkspaceManager.h"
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

    auto* rows = new QWidget(m_body->viewport());
    rows->setObjectName(QStringLiteral("periodesLignes"));
    rows->setAutoFillBackground(false);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    // The rows are made once, in tab order (row by row, field by field), and never rebuilt.
    for (int i = 0; i < periodes::NB_LIGNES; ++i) {
        auto* row = new PeriodeRow(appearance, m_editor, m_wsId, i, rows);
        rowsLayout->addWidget(row);
        m_rows.push_back(row);
    }
    rowsLayout->addStretch(1);
    m_body->setWidget(rows);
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

    connect(&manager, &store::WorkspaceManager::caseChanged, this, &PeriodesTable::onCaseChanged);
    connect(&appearance, &Appearance::changed, this, &PeriodesTable::applyStyle);
    refresh();
}

PeriodesTable::~PeriodesTable() = default;

PeriodeRow* PeriodesTable::row(int index) const {
    return index >= 0 && index < static_cast<int>(m_rows.size())
               ? m_rows[static_cast<std::size_t>(index)]
               : nullptr;
}

int PeriodesTable::shownRows() const {
    return m_expand->isExpanded() ? periodes::NB_LIGNES : periodes::NB_LIGNES_REDUITES;
}

void PeriodesTable::refresh() {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    setEnabled(ws != nullptr);
    if (!ws)
        return;
    store::PeriodesEditor::ensurePeriodes(*ws);
    m_expand->setExpanded(store::PeriodesEditor::isExpanded(*ws));
    const int shown = shownRows();
    for (PeriodeRow* row : m_rows) {
        row->setHidden(row->index() >= shown);
        row->setPlateHidden(ws->motoMode);
        row->refresh();
    }
    m_header->setSort(ws->_sortCol, ws->_sortDir);
    m_header->setPlateHidden(ws->motoMode);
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

void PeriodesTable::onCaseChanged(const QString& wsId, store::CaseSections sections) {
    // The plate column follows the mode.
    if (wsId == m_wsId && sections & (store::CaseSection::Periodes | store::CaseSection::MotoMode))
        refresh();
}

void PeriodesTable::sortBy(const QString& column) {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    m_editor.sortPeriodes(*ws, column);
    refresh();
}

void PeriodesTable::toggleExpand() {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    m_editor.toggleExpand(*ws);
    refresh();
    updateGeometry();
}

void PeriodesTable::applyStyle() {
    setStyleSheet(st::styleSheet(m_appearance.tokens()));
}

} // namespace ravelune::ui
