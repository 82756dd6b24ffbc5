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

constexpr int kMargePied = 8;

// The rows scroll under a header that stays in place vertically and follows them sideways,
// so that header cells always stand over their columns.
class CorpsAvecEntete final : public QScrollArea {
public:
    CorpsAvecEntete(QWidget* entete, QWidget* parent) : QScrollArea(parent), m_entete(entete) {
        entete->setParent(this);
        setViewportMargins(0, entete->height(), 0, 0);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        placer();
    }
    void scrollContentsBy(int dx, int dy) override {
        QScrollArea::scrollContentsBy(dx, dy);
        placer();
    }

private:
    void placer() {
        const QRect vue = viewport()->geometry();
        const int largeur = std::max(vue.width(), widget() ? widget()->width() : 0);
        m_entete->setGeometry(vue.left() - horizontalScrollBar()->value(),
                              vue.top() - m_entete->height(), largeur, m_entete->height());
    }

    QWidget* m_entete;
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

    m_header = new PeriodesHeader(appearance);
    connect(m_header, &PeriodesHeader::sortRequested, this, &PeriodesTable::sortBy);
    auto* body = new CorpsAvecEntete(m_header, this);
    m_body = body;
    m_body->setObjectName(QStringLiteral("periodesCorps"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setWidgetResizable(true);
    m_body->setFocusPolicy(Qt::NoFocus);
    m_body->viewport()->setAutoFillBackground(false);

    auto* lignes = new QWidget;
    lignes->setObjectName(QStringLiteral("periodesLignes"));
    lignes->setAutoFillBackground(false);
    auto* lignesLayout = new QVBoxLayout(lignes);
    lignesLayout->setContentsMargins(0, 0, 0, 0);
    lignesLayout->setSpacing(0);
    // The rows are made once, in tab order (row by row, field by field), and never rebuilt.
    for (int i = 0; i < periodes::NB_LIGNES; ++i) {
        auto* ligne = new PeriodeRow(appearance, m_editor, m_wsId, i, lignes);
        lignesLayout->addWidget(ligne);
        m_rows.push_back(ligne);
    }
    lignesLayout->addStretch(1);
    m_body->setWidget(lignes);
    layout->addWidget(m_body, 1);

    auto* pied = new QHBoxLayout;
    pied->setContentsMargins(kMargePied, kMargePied, kMargePied, kMargePied);
    m_expand = new ExpandButton(appearance, this);
    m_expand->setObjectName(QStringLiteral("periodesEtendre"));
    connect(m_expand, &ExpandButton::clicked, this, &PeriodesTable::toggleExpand);
    pied->addStretch(1);
    pied->addWidget(m_expand);
    pied->addStretch(1);
    layout->addLayout(pied);

    connect(&manager, &store::WorkspaceManager::caseChanged, this, &PeriodesTable::onCaseChanged);
    connect(&appearance, &Appearance::changed, this, &PeriodesTable::applyStyle);
    applyStyle();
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
    for (PeriodeRow* ligne : m_rows) {
        ligne->setHidden(ligne->index() >= shown);
        ligne->setPlateHidden(ws->motoMode);
        ligne->refresh();
    }
    m_header->setSort(ws->_sortCol, ws->_sortDir);
    m_header->setPlateHidden(ws->motoMode);
}

QSize PeriodesTable::sizeHint() const {
    return {st::kLargeurMin, heightForWidth(st::kLargeurMin)};
}

int PeriodesTable::heightForWidth(int width) const {
    const int pied = m_expand->sizeHint().height() + 2 * kMargePied;
    const int defilement =
        width < st::kLargeurMin ? m_body->horizontalScrollBar()->sizeHint().height() : 0;
    return m_header->sizeHint().height() + shownRows() * st::kHauteurLigne + defilement + pied;
}

void PeriodesTable::onCaseChanged(const QString& wsId, store::CaseSections sections) {
    // The plate column follows the mode.
    if (wsId == m_wsId && sections & (store::CaseSection::Periodes | store::CaseSection::MotoMode))
        refresh();
}

void PeriodesTable::sortBy(const QString& colonne) {
    store::WorkspaceRecord* ws = m_editor.manager().getWs(m_wsId);
    if (!ws)
        return;
    m_editor.sortPeriodes(*ws, colonne);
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
