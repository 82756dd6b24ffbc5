/*
 * Places the five widgets of the entry row on one line or two. placeSinistreEntry does the
 * arithmetic on plain numbers from an origin of 0, 0; the layout measures its widgets afresh in
 * sizes() and hands the result to it for the hint, the height for a width and the final geometry,
 * so that the three agree. The Slot values, the constructor's widgets and the places in
 * setGeometry must keep the same order.
 */
#include "ui/history/SinistreEntryLayout.h"

#include <QWidget>
#include <algorithm>
#include <utility>

namespace ravelune::ui {

// With a type of at least 72, a date of 82 to 100, a responsibility of 74, buttons of 28 and a gap
// of 4, the fixed part is 130 and the row wraps below 284. At 300, type and date get 85 each on
// one line. At 250 the row wraps: the date gets 100, the type 150, and the fixed part starts at x
// 120 and y 32, for a height of 60.
SinistreEntryPlacement placeSinistreEntry(int width, const SinistreEntrySizes& s) {
    SinistreEntryPlacement p;
    const int side = s.buttonSide;
    const int fixed = s.respWidth + 2 * side;
    p.wrapped = width < s.typeMin + s.dateMin + fixed;
    // Type and date grow alike until the date reaches its widest.
    const int lead = p.wrapped ? width : width - fixed;
    // The upper bound is raised to dateMin when dateMax is smaller, because std::clamp needs its
    // bounds in order.
    const int dateWidth = std::clamp(lead / 2, s.dateMin, std::max(s.dateMin, s.dateMax));
    const int typeWidth = std::max(0, lead - dateWidth);
    p.type = QRect(0, 0, typeWidth, side);
    p.date = QRect(typeWidth, 0, dateWidth, side);
    const int fixedTop = p.wrapped ? side + s.lineGap : 0;
    int x = p.wrapped ? std::max(0, width - fixed) : lead;
    p.resp = QRect(x, fixedTop, s.respWidth, side);
    x += s.respWidth;
    p.add = QRect(x, fixedTop, side, side);
    p.withdraw = QRect(x + side, fixedTop, side, side);
    p.height = fixedTop + side;
    return p;
}

SinistreEntryLayout::SinistreEntryLayout(QWidget* type, QWidget* date, QWidget* resp, QWidget* add,
                                         QWidget* withdraw, int lineGap)
    : m_lineGap(lineGap) {
    QWidget* widgets[] = {type, date, resp, add, withdraw};
    for (int i = 0; i < SlotCount; ++i) {
        addChildWidget(widgets[i]);
        m_items[static_cast<std::size_t>(i)] = new QWidgetItem(widgets[i]);
    }
}

SinistreEntryLayout::~SinistreEntryLayout() {
    for (QLayoutItem* item : m_items)
        delete item;
}

void SinistreEntryLayout::addItem(QLayoutItem* item) {
    // The five slots are fixed at construction.
    delete item;
}

QLayoutItem* SinistreEntryLayout::itemAt(int index) const {
    return index >= 0 && index < SlotCount ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* SinistreEntryLayout::takeAt(int index) {
    if (index < 0 || index >= SlotCount)
        return nullptr;
    // The emptied slot stays null and the later ones keep their numbers; the returned item now
    // belongs to the caller.
    return std::exchange(m_items[static_cast<std::size_t>(index)], nullptr);
}

int SinistreEntryLayout::count() const {
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [](const QLayoutItem* item) { return item; }));
}

SinistreEntrySizes SinistreEntryLayout::sizes() const {
    const auto widget = [this](Slot slot) {
        const QLayoutItem* item = m_items[slot];
        return item ? item->widget() : nullptr;
    };
    SinistreEntrySizes s;
    s.lineGap = m_lineGap;
    if (QWidget* type = widget(Type))
        s.typeMin = type->minimumWidth();
    if (QWidget* date = widget(Date)) {
        s.dateMin = date->minimumWidth();
        s.dateMax = date->maximumWidth();
    }
    // isHidden tells an explicit hide() apart from a form that is not on screen yet, so the row is
    // measured correctly before it is first shown.
    if (QWidget* resp = widget(Resp); resp && !resp->isHidden())
        s.respWidth = resp->minimumWidth();
    if (QWidget* add = widget(Add))
        s.buttonSide = add->minimumHeight();
    return s;
}

QSize SinistreEntryLayout::sizeHint() const {
    const SinistreEntrySizes s = sizes();
    const int width = 2 * s.dateMax + s.respWidth + 2 * s.buttonSide;
    return {width, placeSinistreEntry(width, s).height};
}

QSize SinistreEntryLayout::minimumSize() const {
    const SinistreEntrySizes s = sizes();
    const int width = std::max(s.typeMin + s.dateMin, s.respWidth + 2 * s.buttonSide);
    // The height is that of one line; the second line of a wrapped row is reported by
    // heightForWidth.
    return {width, s.buttonSide};
}

int SinistreEntryLayout::heightForWidth(int width) const {
    return placeSinistreEntry(width, sizes()).height;
}

void SinistreEntryLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const SinistreEntryPlacement p = placeSinistreEntry(rect.width(), sizes());
    const QRect places[] = {p.type, p.date, p.resp, p.add, p.withdraw};
    for (int i = 0; i < SlotCount; ++i)
        if (QLayoutItem* item = m_items[static_cast<std::size_t>(i)])
            item->setGeometry(places[i].translated(rect.topLeft()));
}

} // namespace ravelune::ui
