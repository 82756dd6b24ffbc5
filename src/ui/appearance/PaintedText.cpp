/*
 * Keeps a line's layout and metrics together: set computes both, drawIn turns an alignment into a
 * baseline, and drawAt does the drawing.
 */
#include "ui/appearance/PaintedText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace ravelune::ui {

void PaintedText::set(const QString& text, const QFont& font) {
    // The flag matters for a new object, whose empty text and default font could match the
    // arguments before any metrics exist.
    if (m_laidOut && text == m_text && font == m_font)
        return;
    m_text = text;
    m_font = font;
    m_laidOut = true;
    const QFontMetricsF metrics(font);
    m_width = metrics.horizontalAdvance(text);
    m_ascent = metrics.ascent();
    m_height = metrics.ascent() + metrics.descent();
    m_static = QStaticText(text);
    m_static.setTextFormat(Qt::PlainText);
    m_static.prepare(QTransform(), font);
}

void PaintedText::drawAt(QPainter& painter, const QPointF& baseline) const {
    if (m_text.isEmpty())
        return;
    if (painter.font() != m_font)
        painter.setFont(m_font);
    // drawStaticText takes the top-left corner, hence the ascent is taken off. The painter keeps
    // the line's font afterwards.
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - m_ascent), m_static);
}

void PaintedText::drawIn(QPainter& painter, const QRectF& box, Qt::Alignment alignment) const {
    qreal x = box.x();
    if (alignment & Qt::AlignHCenter)
        x += (box.width() - m_width) / 2;
    else if (alignment & Qt::AlignRight)
        x += box.width() - m_width;
    qreal y = box.y();
    if (alignment & Qt::AlignVCenter)
        y += (box.height() - m_height) / 2;
    else if (alignment & Qt::AlignBottom)
        y += box.height() - m_height;
    // In a box 30 high, a line of height 20 and ascent 15, centred, has y = 5 and its baseline at
    // 20.
    drawAt(painter, QPointF(x, y + m_ascent));
}

} // namespace ravelune::ui
