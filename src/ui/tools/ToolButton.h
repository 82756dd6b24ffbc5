#pragma once

#include "ui/tools/ToolGlyphs.h"

#include <QAbstractButton>

namespace ravelune::ui {

class Appearance;

// A button of the tool bar: a small icon and a word. The button of the open tool is shown
// active, in the accent colour.
class ToolButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolButton)

public:
    static constexpr int kHeight = 28;
    static constexpr int kGlyphSide = 12;

    ToolButton(const Appearance& appearance, ToolGlyph glyph, const QString& word,
               const QString& title, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
    ToolGlyph m_glyph;
    bool m_active = false;
};

} // namespace ravelune::ui
