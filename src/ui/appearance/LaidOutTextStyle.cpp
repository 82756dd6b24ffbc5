#include "ui/appearance/LaidOutTextStyle.h"

#include "ui/appearance/PaintedText.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <list>

namespace ravelune::ui {

namespace {

// Far more than the texts of a window with its cases open; past it the cache starts again.
constexpr qsizetype kTextsKept = 2048;

// Whether the line is one QPainter::drawText lays out alone, on one line, left to right, with
// nothing drawn beside its glyphs.
bool plainLine(const QString& text, int flags, const QPainter& painter) {
    // Expanding tabs matters only for a text with tabs, which is not plain below.
    constexpr int kNotPlain = Qt::TextWordWrap | Qt::TextWrapAnywhere |
                              Qt::TextJustificationForced | Qt::TextIncludeTrailingSpaces |
                              Qt::TextDontClip | Qt::AlignJustify | Qt::TextForceRightToLeft;
    if (flags & kNotPlain)
        return false;
    if ((flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)) && text.contains(u'&'))
        return false;
    if ((flags & Qt::AlignRight) && (text.front().isSpace() || text.back().isSpace()))
        return false;
    if (painter.layoutDirection() != Qt::LeftToRight || text.isRightToLeft())
        return false;
    const QFont& font = painter.font();
    if (font.underline() || font.strikeOut() || font.overline())
        return false;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || c.isSurrogate())
            return false;
    }
    return true;
}

} // namespace

struct LaidOutTextStyle::Cache {
    QHash<QString, std::list<PaintedText>> texts;
    qsizetype count = 0;

    const PaintedText& get(const QString& text, const QFont& font) {
        if (count >= kTextsKept) {
            texts.clear();
            count = 0;
        }
        std::list<PaintedText>& laidOut = texts[text];
        for (const PaintedText& line : laidOut) {
            if (line.font() == font)
                return line;
        }
        laidOut.emplace_back().set(text, font);
        ++count;
        return laidOut.back();
    }
};

LaidOutTextStyle::LaidOutTextStyle() : m_cache(new Cache) {}

LaidOutTextStyle::~LaidOutTextStyle() {
    delete m_cache;
}

void LaidOutTextStyle::install() {
    if (!qobject_cast<LaidOutTextStyle*>(QApplication::style()))
        QApplication::setStyle(new LaidOutTextStyle);
}

void LaidOutTextStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                                    const QPalette& palette, bool enabled, const QString& text,
                                    QPalette::ColorRole textRole) const {
    if (text.isEmpty())
        return;
    if (!plainLine(text, flags, *painter)) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const PaintedText& line = m_cache->get(text, painter->font());
    // Wider or taller than its room, drawText would clip it: the base style does.
    if (line.width() > rect.width() || line.height() > rect.height()) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    // The pen as the base style sets it.
    const QPen saved = painter->pen();
    if (textRole != QPalette::NoRole)
        painter->setPen(QPen(palette.brush(textRole), saved.widthF()));
    line.drawIn(*painter, QRectF(rect), Qt::Alignment(flags));
    painter->setPen(saved);
}

} // namespace ravelune::ui
