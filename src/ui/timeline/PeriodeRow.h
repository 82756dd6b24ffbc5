#pragma once

#include "rules/Json.h"
#include "rules/PeriodesSaisie.h"
#include "ui/appearance/PaintedText.h"
#include "ui/timeline/PeriodeCells.h"

#include <QKeySequence>
#include <QString>
#include <QWidget>
#include <array>

class QPainter;

namespace ravelune::store {
class PeriodesEditor;
}

namespace ravelune::ui {

class Appearance;

// One row of the period table: the row at `index` of the case `wsId`. It shows what the case
// holds (from its first refresh, which its table makes before the row is first polished) and
// hands every edit to PeriodesEditor; it keeps only the red marking of its dates.
//
// Until the broker reaches the row (pointer over it, Tab into it, a click) or its fields are
// asked for, the row draws its cells itself, as its fields would show them, and takes their
// place in the Tab chain; it draws its type cell and its delete cross too, whose buttons come
// with the fields (or at once in the multicoloured mode, where each button has its own colour): a
// table of twenty rows starts with twenty widgets instead of a hundred and forty. Once made, the
// fields and buttons stay.
//
// The type and the clearing of the row answer keys on the row, from any of its fields, so that
// Tab stays the fields' for typing a day's periods: kToggleType switches auto and moto,
// kClearRow clears the row (their tooltips say so).
class PeriodeRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodeRow)

public:
    static constexpr QKeyCombination kToggleType = Qt::ALT | Qt::Key_M;
    static constexpr QKeyCombination kClearRow = Qt::CTRL | Qt::Key_Delete;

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

    // The field of a cell, made with the row's other fields if they were not yet.
    PeriodeField* field(rules::periodes::Champ champ);
    // The fields in Tab order, made if they were not yet.
    std::array<PeriodeField*, 5> fields();
    bool hasFields() const { return m_fields[0] != nullptr; }
    // The row's last stop in the Tab chain: its label field, or the row while it draws its cells.
    QWidget* lastTabStop() const;
    bool hasError(rules::periodes::Champ champ) const;
    // The month count shown between the dates.
    const QString& moisText() const { return m_moisText; }
    // Where the row draws its number and its month count.
    QRect numeroRect() const;
    QRect moisRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // What a cell shows while the row draws it.
    struct Cell {
        QString text;
        PeriodeField::State state = PeriodeField::State::Normal;
        bool draft = false; // `text` is a draft kept from an earlier run
    };

    // A cell's text as last painted, with what placing it took: laid out again only when the
    // text, its weight or the room changed.
    struct PaintedCell {
        PaintedText line;
        QString source;
        int room = -1;
        int lineHeight = 0;
        int advance = 0;
        int ascent = 0;
    };

    void makeFields();
    void makeButtons();
    PeriodeField* makeField(rules::periodes::Champ champ);
    void placeParts();
    void paintCell(QPainter& painter, rules::periodes::Champ champ, const QRect& box) const;
    const Cell& cell(rules::periodes::Champ champ) const;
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

    PeriodeTypeButton* m_type = nullptr;     // null until made, as the fields
    std::array<PeriodeField*, 5> m_fields{}; // by Champ, all null until made
    std::array<Cell, 5> m_cells;
    DeleteRowButton* m_clearButton = nullptr;
    bool m_moto = false;
    bool m_debutError = false;
    bool m_finError = false;
    bool m_hovered = false;
    bool m_plateHidden = false;
    bool m_clearShown = false;
    QString m_moisText;
    mutable PaintedText m_numeroPainted;
    mutable PaintedText m_moisPainted;
    mutable PaintedText m_typePainted;
    mutable std::array<PaintedCell, 5> m_cellsPainted;
    QString m_moisDuree; // the exact duration the count's tip gives
};

} // namespace ravelune::ui
