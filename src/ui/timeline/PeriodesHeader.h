#pragma once

#include <QString>
#include <QWidget>
#include <map>

class QLabel;

namespace ravelune::ui {

class Appearance;
class SortHeaderButton;

// The header of the period table: "#", the six sortable columns with their sort marks, then
// "Indicatif", in the widths of the row cells.
class PeriodesHeader final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodesHeader)

public:
    explicit PeriodesHeader(const Appearance& appearance, QWidget* parent = nullptr);

    // Marks the sorted column ("asc" or "desc"); an empty column marks none.
    void setSort(const QString& column, const QString& direction);
    void setPlateHidden(bool hidden);

    QSize sizeHint() const override;

Q_SIGNALS:
    void sortRequested(const QString& column);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* addLabel(const QString& text, int width);

    const Appearance& m_appearance;
    std::map<QString, SortHeaderButton*> m_buttons;
};

} // namespace ravelune::ui
