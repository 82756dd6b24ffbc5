/*
 * Lays items out in lines that wrap, and gives the layout its size hints. The arithmetic sits in
 * wrapPlaces, which depends on its arguments alone; heightForWidth and setGeometry both reach it
 * with the same shown items and margins, so the height announced for a width matches the places
 * handed out. Items and their pushed-right flags live in two parallel lists, which each insertion
 * and removal must change together.
 */
#include "ui/common/WrapRow.h"

#include <QWidget>
#include <algorithm>

namespace ravelune::ui {

std::vector<QRect> wrapPlaces(const std::vector<WrapItem>& items, int width, int gap, int lineGap) {
    std::vector<QRect> places(items.size());
    std::size_t lineStart = 0;
    int top = 0;
    while (lineStart < items.size()) {
        // The items of this line: as many as fit, at least one.
        std::size_t lineEnd = lineStart + 1;
        int used = items[lineStart].size.width();
        // With widths 50, 40 and 30, a gap of 10 and a row of 100, 50 + 10 + 40 fits exactly and
        // the third item starts the next line.
        while (lineEnd < items.size() && used + gap + items[lineEnd].size.width() <= width) {
            used += gap + items[lineEnd].size.width();
            ++lineEnd;
        }
        int lineHeight = 0;
        for (std::size_t i = lineStart; i < lineEnd; ++i)
            lineHeight = std::max(lineHeight, items[i].size.height());
        // Left to right; from the first item pushed right on, the rest goes to the right end.
        int x = 0;
        for (std::size_t i = lineStart; i < lineEnd; ++i) {
            if (items[i].pushedRight) {
                int rest = 0;
                for (std::size_t j = i; j < lineEnd; ++j)
                    rest += items[j].size.width() + (j > i ? gap : 0);
                // In 200 pixels with a gap of 10, an item of 50 followed by pushed ones of 30 and
                // 20 gives a rest of 60, so x jumps from 60 to 140; the last item then computes
                // 180, where x already is. The max keeps x from going negative when a lone item is
                // wider than the row.
                x = std::max(x, width - rest);
            }
            const QSize size = items[i].size;
            places[i] = QRect(QPoint(x, top + (lineHeight - size.height()) / 2), size);
            x += size.width() + gap;
        }
        top += lineHeight + lineGap;
        lineStart = lineEnd;
    }
    return places;
}

int wrapHeight(const std::vector<WrapItem>& items, int width, int gap, int lineGap) {
    int bottom = 0;
    // QRect::bottom() is top + height - 1, hence the + 1. No line gap is counted after the last
    // line, and an empty list gives 0.
    for (const QRect& place : wrapPlaces(items, width, gap, lineGap))
        bottom = std::max(bottom, place.bottom() + 1);
    return bottom;
}

WrapRow::WrapRow(int gap, int lineGap, QWidget* parent)
    : QLayout(parent), m_gap(gap), m_lineGap(lineGap) {}

WrapRow::~WrapRow() {
    // The layout owns its items, so it deletes them here; deleting a QWidgetItem leaves its widget
    // alive.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrapRow::addWidget(QWidget* widget, bool pushedRight) {
    addChildWidget(widget);
    m_items << new QWidgetItem(widget);
    m_pushedRight << pushedRight;
    invalidate();
}

void WrapRow::insertWidget(int index, QWidget* widget, bool pushedRight) {
    addChildWidget(widget);
    // The same clamped index serves both lists, so a negative index inserts at the front without
    // putting them out of step.
    const qsizetype at = std::clamp<qsizetype>(index, 0, m_items.size());
    m_items.insert(at, new QWidgetItem(widget));
    m_pushedRight.insert(at, pushedRight);
    invalidate();
}

// Items that come through QLayout's own interface are not pushed right, but still need a flag to
// keep the lists aligned.
void WrapRow::addItem(QLayoutItem* item) {
    m_items << item;
    m_pushedRight << false;
}

int WrapRow::count() const {
    return static_cast<int>(m_items.size());
}

QLayoutItem* WrapRow::itemAt(int index) const {
    // value() gives null past either end, which is how Qt's walk over a layout's items stops.
    return m_items.value(index);
}

QLayoutItem* WrapRow::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    m_pushedRight.removeAt(index);
    return m_items.takeAt(index);
}

// When `shown` is given, it receives the items in the order of the returned sizes; setGeometry
// relies on that to pair each item with its place.
std::vector<WrapItem> WrapRow::shownItems(QList<QLayoutItem*>* shown) const {
    std::vector<WrapItem> items;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isEmpty())
            continue;
        items.push_back({m_items[i]->sizeHint(), m_pushedRight[i]});
        if (shown)
            *shown << m_items[i];
    }
    return items;
}

QSize WrapRow::sizeHint() const {
    // Everything on one line.
    const std::vector<WrapItem> items = shownItems();
    int width = 0;
    int height = 0;
    for (const WrapItem& item : items) {
        width += item.size.width();
        height = std::max(height, item.size.height());
    }
    if (!items.empty())
        width += m_gap * static_cast<int>(items.size() - 1);
    const QMargins margins = contentsMargins();
    return QSize(width, height).grownBy(margins);
}

QSize WrapRow::minimumSize() const {
    // The widest item alone on its line.
    int width = 0;
    for (const WrapItem& item : shownItems())
        width = std::max(width, item.size.width());
    const QMargins margins = contentsMargins();
    // The margins are added before the call because heightForWidth takes them off again.
    return QSize(width + margins.left() + margins.right(),
                 heightForWidth(width + margins.left() + margins.right()));
}

int WrapRow::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return wrapHeight(shownItems(), width - margins.left() - margins.right(), m_gap, m_lineGap) +
           margins.top() + margins.bottom();
}

void WrapRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem*> shown;
    const std::vector<WrapItem> items = shownItems(&shown);
    const std::vector<QRect> places = wrapPlaces(items, inner.width(), m_gap, m_lineGap);
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown[i]->setGeometry(places[static_cast<std::size_t>(i)].translated(inner.topLeft()));
}

} // namespace ravelune::ui
