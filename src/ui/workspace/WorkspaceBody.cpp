#include "ui/workspace/WorkspaceBody.h"

#include "ui/workspace/ColumnSeparator.h"
#include "ui/workspace/LargeursColonnes.h"
#include "ui/workspace/TabFocusables.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace ravelune::ui {

namespace {

QScrollArea* newScrollArea(QWidget* parent) {
    auto* scrollArea = new QScrollArea(parent);
    scrollArea->setObjectName(QStringLiteral("zoneColonne"));
    scrollArea->setWidgetResizable(true);
    // Content narrower than its least width scrolls sideways rather than being cut.
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // The keyboard goes through the content, not the frame.
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->viewport()->setAutoFillBackground(false);
    return scrollArea;
}

// A card around the scrolling area (rounded, bordered: the panel's style sheet draws it).
QWidget* cardAround(QScrollArea* scrollArea, QWidget* parent) {
    auto* card = new QWidget(parent);
    card->setAttribute(Qt::WA_StyledBackground);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(scrollArea);
    return card;
}

// The height a column asks for at a given width: its content's and the frames around it.
int wantedHeight(const QWidget& frame, const QScrollArea& scrollArea, int widthPx) {
    const QWidget* content = scrollArea.widget();
    if (!content)
        return 0;
    QMargins margins = scrollArea.contentsMargins();
    if (&frame != &scrollArea) {
        margins += frame.contentsMargins();
        // The card's border sits in its layout's margins: leaving them out made the area that
        // much shorter than its content, which then scrolled by that much.
        if (const QLayout* inner = frame.layout())
            margins += inner->contentsMargins();
    }
    const int inner = widthPx - margins.left() - margins.right();
    const int laidOut = std::max(inner, content->minimumSizeHint().width());
    int heightPx = content->hasHeightForWidth() ? content->heightForWidth(laidOut)
                                                : content->sizeHint().height();
    if (laidOut > inner)
        heightPx += scrollArea.horizontalScrollBar()->sizeHint().height();
    return heightPx + margins.top() + margins.bottom();
}

// The width under which a column's content is cut: its least width, the frames around it and
// the room of a vertical scroll bar when it is taller than the column; never under the column's
// own least width.
int leastWidthOf(const QWidget& frame, const QScrollArea& scrollArea, int limitPx) {
    const QWidget* content = scrollArea.widget();
    if (!content)
        return limitPx;
    QMargins margins = scrollArea.contentsMargins();
    if (&frame != &scrollArea) {
        margins += frame.contentsMargins();
        if (const QLayout* inner = frame.layout())
            margins += inner->contentsMargins();
    }
    const int leastContent = content->minimumSizeHint().width();
    const int heightPx = frame.parentWidget() ? frame.parentWidget()->height() : 0;
    const int contentHeight = content->hasHeightForWidth() ? content->heightForWidth(leastContent)
                                                           : content->sizeHint().height();
    const int bar = contentHeight + margins.top() + margins.bottom() > heightPx
                        ? scrollArea.verticalScrollBar()->sizeHint().width()
                        : 0;
    return std::max(limitPx, leastContent + margins.left() + margins.right() + bar);
}

} // namespace

WorkspaceBody::WorkspaceBody(const Appearance& appearance, LargeursColonnes& largeurs,
                             QWidget* parent)
    : QWidget(parent), m_largeurs(largeurs) {
    setObjectName(QStringLiteral("corpsDossier"));
    for (QScrollArea*& scrollArea : m_scrollAreas)
        scrollArea = newScrollArea(this);
    m_columns[History] = cardAround(m_scrollAreas[History], this);
    m_columns[Periodes] = cardAround(m_scrollAreas[Periodes], this);
    m_columns[Frise] = m_scrollAreas[Frise];
    m_columns[History]->setObjectName(QStringLiteral("colonneHistorique"));
    m_columns[Periodes]->setObjectName(QStringLiteral("colonnePeriodes"));
    m_scrollAreas[Frise]->setObjectName(QStringLiteral("colonneFrise"));
    const auto measure = [this] { return pixelsPerUnit(); };
    m_separators[0] =
        new ColumnSeparator(appearance, largeurs, SeparatorKey::History, measure, this);
    m_separators[1] = new ColumnSeparator(appearance, largeurs, SeparatorKey::Table, measure, this);
    connect(&largeurs, &LargeursColonnes::largeursChanged, this, &WorkspaceBody::layOut);
    connect(&largeurs, &LargeursColonnes::redimEnCoursChanged, this, &WorkspaceBody::followResize);
    followResize();
}

void WorkspaceBody::setContent(Column column, QWidget* content) {
    QScrollArea* scrollArea = m_scrollAreas[column];
    if (QWidget* previous = scrollArea->takeWidget())
        previous->deleteLater();
    if (content) {
        scrollArea->setWidget(content);
        // The area paints its content by default: the card or the page shows through instead.
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }
    layOut();
    orderTabs();
}

QWidget* WorkspaceBody::content(Column column) const {
    return m_scrollAreas[column]->widget();
}

QWidget* WorkspaceBody::contentParent(Column column) const {
    return m_scrollAreas[column]->viewport();
}

double WorkspaceBody::pixelsPerUnit() const {
    int sum = 0;
    for (const QWidget* column : m_columns)
        sum += column->width();
    return ui::pixelsPerUnit(sum);
}

QSize WorkspaceBody::sizeHint() const {
    return {1200, 600};
}

QSize WorkspaceBody::minimumSizeHint() const {
    // A column's content never widens it: only the separators have a minimum.
    return {2 * kSeparatorWidth, 0};
}

void WorkspaceBody::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

bool WorkspaceBody::eventFilter(QObject* watched, QEvent* event) {
    // A card follows the height of its content.
    if (event->type() == QEvent::LayoutRequest)
        layOut();
    return QWidget::eventFilter(watched, event);
}

void WorkspaceBody::layOut() {
    // The weights share the width, but no column is cut while there is room for its content.
    const std::array<int, 3> least = {
        leastWidthOf(*m_columns[History], *m_scrollAreas[History], static_cast<int>(kHistoryMinPx)),
        leastWidthOf(*m_columns[Periodes], *m_scrollAreas[Periodes], static_cast<int>(kTableMinPx)),
        leastWidthOf(*m_columns[Frise], *m_scrollAreas[Frise], static_cast<int>(kFriseMinPx))};
    const std::array<int, 3> largeurs =
        fittedWidths(m_largeurs.largeurs(), width() - 2 * kSeparatorWidth, least);
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        QWidget* column = m_columns[i];
        // The cards are as tall as their content; the timeline column takes the whole height.
        const bool card = i != Frise;
        const int wanted = card ? wantedHeight(*column, *m_scrollAreas[i], largeurs[i]) : height();
        const int heightPx = std::min(height(), wanted);
        // A card shows a scroll bar only when the body is too short for its content.
        m_scrollAreas[i]->setVerticalScrollBarPolicy(
            !card || wanted > heightPx ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        column->setGeometry(x, 0, largeurs[i], heightPx);
        x += largeurs[i];
        if (i < 2) {
            m_separators[i]->setGeometry(x, 0, kSeparatorWidth, height());
            x += kSeparatorWidth;
        }
    }
}

void WorkspaceBody::orderTabs() {
    // Contents are built at different times (the history form again at each change of mode):
    // the Tab key still follows the row from left to right.
    QList<QWidget*> order;
    order += tabFocusables(*m_columns[History]);
    order << m_separators[0];
    order += tabFocusables(*m_columns[Periodes]);
    order << m_separators[1];
    order += tabFocusables(*m_columns[Frise]);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void WorkspaceBody::followResize() {
    // While a separator is dragged the whole row shows the resize pointer.
    if (m_largeurs.redimEnCours())
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

} // namespace ravelune::ui
