#pragma once

#include "ui/appearance/CommitField.h"
#include "ui/appearance/PaintedText.h"

#include <QAbstractButton>

class QPainter;

namespace ravelune::ui {

class Appearance;
class TokenSet;

// The type cell's face in `box` (the button's rectangle): the tint, the hover frame, and "Auto"
// or "Moto" in `label` laid out in `font`. The button draws it, and a row that has not made its
// button draws it in its place.
void drawPeriodeTypeFace(QPainter& painter, const QRectF& box, const TokenSet& tokens, bool moto,
                         bool hovered, PaintedText& label, const QFont& font);
// The delete cross's face in `box` (the button's rectangle): faint unless `rowHovered` or `hot`
// (the pointer on it), its red tint when `hot` or pressed.
void drawDeleteRowFace(QPainter& painter, const QRectF& box, const TokenSet& tokens,
                       bool rowHovered, bool hot, bool down);
// The small capitals the type cell's label is drawn in, from the widget font `base`.
QFont periodeTypeFont(const QFont& base);

// A field of a period row: a commit field without frame, at the row's height, whose state shows
// in its colour and weight.
class PeriodeField final : public CommitField {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodeField)

public:
    enum class State { Normal, Filled, Error };

    PeriodeField(const QString& placeholder, int maxCharacters, QWidget* parent = nullptr);

    // Bold accent for a stored value, red for an unreadable date (red wins).
    void setState(State state);
    State state() const { return m_state; }
    // Shows `value` unless the user is typing in the field; the caret stays where it was when
    // the text does not change.
    void showText(const QString& value, bool force = false);

private:
    State m_state = State::Normal;
};

// The small red cross at the right end of a row with content; half transparent until the row is
// under the pointer.
class DeleteRowButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeleteRowButton)

public:
    DeleteRowButton(const Appearance& appearance, QWidget* parent = nullptr);
    void setRowHovered(bool hovered);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
    bool m_rowHovered = false;
};

// The type cell of a period row: "Auto" on the accent tint or "Moto" on the amber one, in small
// capitals; a click switches it.
class PeriodeTypeButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodeTypeButton)

public:
    explicit PeriodeTypeButton(const Appearance& appearance, QWidget* parent = nullptr);
    void setMoto(bool moto);
    bool isMoto() const { return m_moto; }
    // The small capitals the label is drawn in.
    QFont labelFont() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
    bool m_moto = false;
    // "Auto" or "Moto", laid out once.
    PaintedText m_label;
};

// A sortable header: its label and a small sort mark (two faint arrows, or the one arrow of the
// direction in the accent colour when the table is sorted by it).
class SortHeaderButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SortHeaderButton)

public:
    enum class Mark { None, Asc, Desc };

    SortHeaderButton(const Appearance& appearance, const QString& label, int width,
                     QWidget* parent = nullptr);
    void setMark(Mark mark);
    Mark mark() const { return m_mark; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
    Mark m_mark = Mark::None;
    int m_width;
};

// The footer button: a chevron and "Étendre (10 → 20 lignes)" or "Réduire".
class ExpandButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExpandButton)

public:
    explicit ExpandButton(const Appearance& appearance, QWidget* parent = nullptr);
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
    bool m_expanded = false;
};

} // namespace ravelune::ui
