#pragma once

#include "ui/appearance/Glyphs.h"

#include <QAbstractButton>

namespace ravelune::ui {

class Appearance;

// A flat button with a line icon and an optional text, painted from the tokens: bordered at
// rest, accent tint under the pointer (or red for a destructive action).
class IconButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconButton)

public:
    explicit IconButton(const Appearance& appearance, Glyph glyph, QWidget* parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    void setGlyph(Glyph glyph);
    void setDashed(bool dashed);
    void setDangerOnHover(bool danger);
    // Drawn at 35 % and deaf to the pointer; the keyboard still reaches it.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const Appearance& m_appearance;
    Glyph m_glyph;
    bool m_dashed = false;
    bool m_danger = false;
    bool m_dimmed = false;
    bool m_keyboardFocus = false;
};

} // namespace ravelune::ui
