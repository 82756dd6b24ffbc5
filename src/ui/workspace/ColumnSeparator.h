#pragma once

#include "ui/workspace/ColonnesLayout.h"

#include <QWidget>
#include <functional>

namespace ravelune::ui {

class Appearance;
class LargeursColonnes;

// A 14-px strip between two columns that moves width from one to the other: dragged with the
// pointer, stepped with ArrowLeft / ArrowRight when focused, reset by a double click. Its middle
// line shows only under the pointer, with the focus or while dragged.
class ColumnSeparator final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColumnSeparator)

public:
    // `mesurePpu` gives the body's pixels per weight unit at the moment it is asked.
    ColumnSeparator(const Appearance& appearance, LargeursColonnes& largeurs, CleSeparateur cle,
                    std::function<double()> mesurePpu, QWidget* parent = nullptr);
    ~ColumnSeparator() override;

    CleSeparateur cle() const { return m_cle; }
    // Whether the middle line is drawn (pointer over it, focus, or dragged).
    bool ligneVisible() const;
    // Whether the focus ring is drawn (focus that came from the keyboard).
    bool anneauVisible() const { return hasFocus() && m_focusClavier; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool glisseIci() const;
    void finirGlisse();

    const Appearance& m_appearance;
    LargeursColonnes& m_largeurs;
    CleSeparateur m_cle;
    std::function<double()> m_mesurePpu;
    bool m_focusClavier = false;
};

} // namespace ravelune::ui
