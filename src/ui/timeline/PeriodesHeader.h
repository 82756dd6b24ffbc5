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
    void setSort(const QString& colonne, const QString& sens);
    void setPlateHidden(bool hidden);
    // The header of a sortable column ("type", "debut", "fin", "mois", "echeance", "immat").
    SortHeaderButton* sortButton(const QString& colonne) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void sortRequested(const QString& colonne);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* addLabel(const QString& texte, int width);

    const Appearance& m_appearance;
    std::map<QString, SortHeaderButton*> m_boutons;
};

} // namespace ravelune::ui
