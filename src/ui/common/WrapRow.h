#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <vector>

namespace ravelune::ui {

// One item of a wrapping row: its size, and whether it goes to the right end of its line.
struct WrapItem {
    QSize size;
    bool pushedRight = false;
};

// Where the items of a row go in `width` pixels: left to right, `gap` apart, starting a new
// line (`lineGap` below) when the next item does not fit; each item vertically centred on its
// line, an item pushed right at the right end of its line. An item wider than the whole row
// stays alone on its line. Rectangles relative to the row's top left corner.
std::vector<QRect> wrapPlaces(const std::vector<WrapItem>& items, int width, int gap, int lineGap);
// The height of the lines `wrapPlaces` makes.
int wrapHeight(const std::vector<WrapItem>& items, int width, int gap, int lineGap);

// A layout that wraps its widgets onto several lines when the row is narrow; hidden widgets
// take no room. Its height follows its width.
class WrapRow final : public QLayout {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WrapRow)

public:
    WrapRow(int gap, int lineGap, QWidget* parent = nullptr);
    ~WrapRow() override;

    // Adds a widget; `pushedRight` puts it at the right end of its line.
    void addWidget(QWidget* widget, bool pushedRight);
    // Before the item at `index` (at the end past the last).
    void insertWidget(int index, QWidget* widget, bool pushedRight);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override;

private:
    std::vector<WrapItem> shownItems(QList<QLayoutItem*>* shown = nullptr) const;

    int m_gap;
    int m_lineGap;
    QList<QLayoutItem*> m_items;
    QList<bool> m_pushedRight;
};

} // namespace ravelune::ui
