#pragma once

#include "rules/Json.h"
#include "rules/PeriodesSaisie.h"

#include <QString>
#include <QWidget>
#include <array>

namespace ravelune::store {
class PeriodesEditor;
}

namespace ravelune::ui {

class Appearance;
class DeleteRowButton;
class PeriodeField;
class PeriodeTypeButton;

// One row of the period table: the row at `index` of the case `wsId`. It shows what the case
// holds (from its first refresh, which its table makes before the row is first polished) and
// hands every edit to PeriodesEditor; it keeps only the red marking of its dates.
class PeriodeRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodeRow)

public:
    PeriodeRow(const Appearance& appearance, const store::PeriodesEditor& editor,
               const QString& wsId, int index, QWidget* parent = nullptr);

    const QString& wsId() const { return m_wsId; }
    int index() const { return m_index; }

    // Shows the stored row again. A field the user is typing in keeps its text unless `force`.
    void refresh(bool force = false);
    // Hides the plate cell (motorcycle mode); the stored plate stays.
    void setPlateHidden(bool hidden);
    // Drops the red marking of the dates (another case shown).
    void clearErrors();

    PeriodeField* field(rules::periodes::Champ champ) const;
    // The fields in Tab order.
    std::array<PeriodeField*, 5> fields() const;
    bool hasError(rules::periodes::Champ champ) const;
    // The month count shown between the dates.
    const QString& moisText() const { return m_moisText; }
    // Where the row draws its number and its month count.
    QRect numeroRect() const;
    QRect moisRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PeriodeField* addField(rules::periodes::Champ champ, const char* name,
                           const QString& placeholder, int width, int maxCharacters);
    void commit(rules::periodes::Champ champ);
    void toggleType();
    void clearRow();
    const Json& stored() const;
    void showField(rules::periodes::Champ champ, bool force);
    void showDerived();
    void setHovered(bool hovered);
    void followPointer(const QPoint& pos);

    const Appearance& m_appearance;
    const store::PeriodesEditor& m_editor;
    const QString m_wsId;
    const int m_index;

    PeriodeTypeButton* m_type;
    PeriodeField* m_debut = nullptr;
    PeriodeField* m_fin = nullptr;
    PeriodeField* m_echeance = nullptr;
    PeriodeField* m_immat = nullptr;
    PeriodeField* m_indicatif = nullptr;
    DeleteRowButton* m_clearButton;
    bool m_debutError = false;
    bool m_finError = false;
    bool m_hovered = false;
    bool m_plateHidden = false;
    QString m_moisText;
    QString m_moisDuree; // the exact duration the count's tip gives
};

} // namespace ravelune::ui
