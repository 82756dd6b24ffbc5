#pragma once

#include "ui/workspace/ColumnLayout.h"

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
    // `measurePpu` gives the body's pixels per weight unit at the moment it is asked.
    ColumnSeparator(const Appearance& appearance, LargeursColonnes& largeurs, SeparatorKey key,
                    std::function<double()> measurePpu, QWidget* parent = nullptr);
    ~ColumnSeparator() override;

    SeparatorKey key() const { return m_key; }
    // Whether the middle line is drawn (pointer over it, focus, or dragged).
    bool lineVisible() const;
    // Whether the focus ring is drawn (focus that came from the keyboard).
    bool ringVisible() const { return hasFocus() && m_keyboardFocus; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool draggingHere() const;
    void endDrag();

    const Appearance& m_appearance;
    LargeursColonnes& m_largeurs;
    SeparatorKey m_key;
    std::function<double()> m_measurePpu;
    bool m_keyboardFocus = false;
};

} // namespace ravelune::ui
