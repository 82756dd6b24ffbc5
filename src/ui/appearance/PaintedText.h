#pragma once

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QStaticText>
#include <QString>

class QPainter;

namespace ravelune::ui {

// One line of text that a widget paints again and again, laid out once: shaping a text costs
// more than drawing it, and a window repainted on every tab switch would shape every text of the
// case anew. Drawn where QPainter::drawText would put the same line, in the painter's pen.
class PaintedText {
public:
    // The text and its font; laid out again only when one of them changed.
    void set(const QString& text, const QFont& font);

    const QString& text() const { return m_text; }
    const QFont& font() const { return m_font; }
    // The line's advance, its height (ascent and descent) and its ascent, in the font.
    qreal width() const { return m_width; }
    qreal height() const { return m_height; }
    qreal ascent() const { return m_ascent; }

    // The line with its baseline starting at `baseline`, as drawText(point, text) draws it.
    void drawAt(QPainter& painter, const QPointF& baseline) const;
    // The line aligned in `box` as drawText(box, alignment, text) aligns one line.
    void drawIn(QPainter& painter, const QRectF& box, Qt::Alignment alignment) const;

private:
    QString m_text;
    QFont m_font;
    QStaticText m_static;
    qreal m_width = 0;
    qreal m_height = 0;
    qreal m_ascent = 0;
    bool m_laidOut = false;
};

} // namespace ravelune::ui
