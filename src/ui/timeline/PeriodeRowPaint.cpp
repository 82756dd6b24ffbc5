#include "session/PeriodesEditor.h"
#include "session/WorkspaceManager.h"
#include "ui/appearance/Appearance.h"
#include "ui/appearance/ColorMath.h"
#include "ui/appearance/HoverTip.h"
#include "ui/common/WorkspaceShortcuts.h"
#include "ui/timeline/PeriodeCells.h"
#include "ui/timeline/PeriodeRow.h"
#include "ui/timeline/PeriodeRowLayout.h"
#include "ui/timeline/PeriodeRowParts.h"
#include "ui/timeline/PeriodesStyle.h"

#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// A period row's painting: the drawn cells, number and months, until its widgets are made.
namespace ravelune::ui {

namespace periodes = rules::periodes;
using periodes::Champ;
namespace st = periodesStyle;

using namespace periodeRow;

void PeriodeRow::paintEvent(QPaintEvent* event) {
    const TokenSet& tokens = m_appearance.tokens();
    QPainter painter(this);
    if (m_hovered)
        painter.fillRect(rect(), colors::withAlpha(tokens[Token::Accent], kHoverTint));
    painter.setPen(tokens[Token::Border2]);
    painter.drawLine(0, height() - 1, width(), height() - 1);

    const PeriodeRowLayout parts = periodeRowLayout(size(), m_plateHidden);
    painter.setPen(tokens[Token::Muted]);
    // The index counts from zero, the number shown from one: row 0 reads "1".
    m_numeroPainted.set(QString::number(m_index + 1),
                        st::police(font(), kNumeroTextPx, QFont::Normal));
    m_numeroPainted.drawIn(painter, parts.numero, Qt::AlignCenter);
    if (!m_moisText.isEmpty()) {
        painter.setPen(tokens[Token::Accent]);
        m_moisPainted.set(m_moisText, st::police(font(), kMoisTextPx, QFont::Bold));
        m_moisPainted.drawIn(painter, parts.mois, Qt::AlignCenter);
    }
    // Once the button exists it paints itself, and drawing here too would double it. The test
    // against the event's rectangle skips the face when only another part of the row is repainted.
    if (!m_type && event->rect().intersects(parts.type)) {
        // Where the button would stand, as it draws itself away from the pointer.
        painter.save();
        // The face is drawn from a zero origin, as in a button's own coordinates, so the origin
        // moves to the cell and is restored after.
        painter.translate(parts.type.topLeft());
        drawPeriodeTypeFace(painter, QRectF(QPointF(), parts.type.size()),
                            m_appearance.tokensFor(this), m_moto, false, m_typePainted,
                            periodeTypeFont(font()));
        painter.restore();
    }
    if (!hasFields()) {
        for (Champ champ : kTabOrder) {
            const QRect& box = parts.field(champ);
            if (!box.isEmpty() && event->rect().intersects(box))
                paintCell(painter, champ, box);
        }
    }
    // Comes after the cells because the cross lies over the right end of the label.
    if (!m_clearButton && m_clearShown && event->rect().intersects(parts.clear)) {
        painter.save();
        painter.translate(parts.clear.topLeft());
        drawDeleteRowFace(painter, QRectF(QPointF(), parts.clear.size()), m_appearance.tokens(),
                          m_hovered, false, false);
        painter.restore();
    }
}

// Draws the cell's text where its field would: inside the field's padding and the line edit's
// own margin, centred vertically on the font's height; a date centred across, as the field
// aligns it, the other cells from the left; a text too long for the cell shows its start, as an
// unfocused field does.
void PeriodeRow::paintCell(QPainter& painter, Champ champ, const QRect& box) const {
    const Cell& shown = cell(champ);
    const TokenSet& tokens = m_appearance.tokens();
    QRect contents = box.adjusted(st::kFieldPadding, 0, -st::kFieldPadding, 0);
    // Keeps the label's text clear of the cross, 28 px at the right end, only while the cross is
    // shown.
    if (champ == Champ::Indicatif && m_clearShown)
        contents.setRight(contents.right() - st::kClearMargin);
    // The state changes the weight, hence the text's width, so the font takes part in the test for
    // measuring again.
    const QFont font =
        st::police(this->font(), st::kFieldTextPx,
                   shown.state == PeriodeField::State::Normal ? QFont::Normal : QFont::Bold);
    const bool placeholder = shown.text.isEmpty();
    const QString text = placeholder ? QString::fromUtf8(traitsOf(champ).placeholder) : shown.text;
    PaintedCell& painted = m_cellsPainted[static_cast<std::size_t>(champ)];
    const int room = contents.width() - 2 * kLineMargin;
    // The source kept is the whole text, not the elided one; comparing with the elided one would
    // measure a shortened placeholder again at every paint.
    if (painted.room != room || painted.source != text || painted.line.font() != font) {
        const QFontMetrics metrics(font);
        painted.source = text;
        painted.room = room;
        painted.lineHeight = std::max(metrics.boundingRect(text).height(), metrics.height());
        // The line edit's own reckoning: the text's width plus the caret's pixel.
        painted.advance = qRound(QFontMetricsF(font).horizontalAdvance(text));
        painted.ascent = metrics.ascent();
        // Only a placeholder is elided; a typed text stays whole and is cut by the clip.
        painted.line.set(placeholder ? metrics.elidedText(text, Qt::ElideRight, room) : text, font);
    }
    // The added 1 rounds an odd remainder up: a 15 px line in a 26 px cell starts (26 - 15 + 1) /
    // 2 = 6 px down.
    const QRect line(contents.x() + kLineMargin,
                     contents.y() + (contents.height() - painted.lineHeight + 1) / 2, room,
                     painted.lineHeight);
    const Qt::Alignment across = isDate(champ) ? Qt::AlignHCenter : Qt::AlignLeft;

    painter.save();
    painter.setClipRect(contents);
    if (placeholder) {
        QColor colour = tokens[Token::Text];
        // Half the text colour's opacity, rounded up: 255 gives 128.
        colour.setAlpha((colour.alpha() + 1) / 2);
        painter.setPen(colour);
        painted.line.drawIn(painter, line, across | Qt::AlignVCenter);
    } else {
        const int widthUsed = painted.advance + 1;
        int scroll = 0;
        // A negative scroll moves the text right: 71 px used in a room of 86 gives (71 - 86) / 2 =
        // -7, so a date starts 7 px in. A text wider than the room keeps 0 and shows its start.
        if (widthUsed <= line.width())
            scroll = across == Qt::AlignHCenter ? (widthUsed - line.width()) / 2 : 0;
        painter.setPen(shown.state == PeriodeField::State::Error    ? tokens[Token::Red]
                       : shown.state == PeriodeField::State::Filled ? tokens[Token::Accent]
                                                                    : tokens[Token::Text]);
        painted.line.drawAt(painter, QPointF(line.x() - scroll, line.y() + painted.ascent));
    }
    painter.restore();
    // Drawn after the restore, so that the underline has the whole cell and not the narrower text
    // clip.
    if (shown.draft)
        drawDraftUnderline(painter, box, tokens[Token::Amber]);
}

} // namespace ravelune::ui
