#pragma once

#include <QLayout>
#include <QRect>
#include <array>

// The claim entry row: type and date share what the fixed-width responsibility and the "+" and
// "−" buttons leave; in a column too narrow for all of them, the fixed part goes to a second line,
// aligned right, instead of being cut off.
namespace ravelune::ui {

struct SinistreEntrySizes {
    int typeMin = 0;
    int dateMin = 0;
    int dateMax = 0;
    int respWidth = 0; // 0 while the responsibility is hidden
    int buttonSide = 0;
    int lineGap = 0; // between the two lines when the row wraps
};

struct SinistreEntryPlacement {
    QRect type, date, resp, add, withdraw;
    int height = 0;
    bool wrapped = false;
};

SinistreEntryPlacement placeSinistreEntry(int width, const SinistreEntrySizes& sizes);

class SinistreEntryLayout final : public QLayout {
public:
    enum Slot { Type, Date, Resp, Add, Withdraw, SlotCount };

    SinistreEntryLayout(QWidget* type, QWidget* date, QWidget* resp, QWidget* add,
                        QWidget* withdraw, int lineGap);
    ~SinistreEntryLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

private:
    SinistreEntrySizes sizes() const;

    std::array<QLayoutItem*, SlotCount> m_items{};
    int m_lineGap;
};

} // namespace ravelune::ui
