/*
 * Keeps a text area as tall as its laid-out text and holds the user's input to a maximum length.
 * Typing reaches adjustHeight through textChanged; replaceText blocks that signal and calls it
 * directly, or stores the text until showEvent when the area is hidden. Keys, input methods and
 * pasted or dropped text each have their own override, and all three measure against room(). A key
 * without room is refused whole, while the other two are cut to what fits.
 */
#include "ui/timeline/GrowingTextEdit.h"

#include "store/CommentaireLimit.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <cmath>
#include <utility>

namespace ravelune::ui {

GrowingTextEdit::GrowingTextEdit(int minLines, int minHeight, QWidget* parent)
    : QTextEdit(parent), m_minLines(minLines), m_minHeight(minHeight) {
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setInputMethodHints(Qt::ImhNoPredictiveText);
    connect(this, &QTextEdit::textChanged, this, &GrowingTextEdit::adjustHeight);
}

void GrowingTextEdit::replaceText(const QString& text) {
    // Laid out once, at the area's real width: a hidden area (a panel not shown yet, at its
    // default width) keeps the text until it is shown.
    if (!isVisible()) {
        m_pendingText = text;
        return;
    }
    m_pendingText.reset();
    // Setting an equal text again would lose the cursor position and the undo history.
    if (text == toPlainText())
        return;
    {
        const QSignalBlocker blocker(this);
        setPlainText(text);
        // The new text comes with default blocks, so the line height has to be put back before the
        // height is measured.
        applyLineHeight();
    }
    adjustHeight();
}

void GrowingTextEdit::setHintColor(const QColor& color) {
    m_hintColor = color;
    viewport()->update();
}

void GrowingTextEdit::setLineHeight(int percent) {
    m_lineHeight = percent;
    // A change of format also counts as a change of content and would emit textChanged.
    const QSignalBlocker blocker(this);
    applyLineHeight();
}

void GrowingTextEdit::applyLineHeight() {
    // Set on every block once; new blocks typed later take the format of the block they split.
    const bool undoable = document()->isUndoRedoEnabled();
    // Keeps the line height out of the undo steps, so undoing cannot remove it. Switching undo off
    // also clears the steps recorded so far.
    document()->setUndoRedoEnabled(false);
    QTextBlockFormat format;
    format.setLineHeight(m_lineHeight, QTextBlockFormat::ProportionalHeight);
    QTextCursor allText(document());
    allText.select(QTextCursor::Document);
    allText.mergeBlockFormat(format);
    document()->setUndoRedoEnabled(undoable);
}

int GrowingTextEdit::linesHeight(int lines) const {
    // With a spacing of 16 px, 150 percent and a margin of 4, three lines need 3 * 24 + 8 = 80 px.
    const qreal linePx = fontMetrics().lineSpacing() * m_lineHeight / 100.0;
    return static_cast<int>(std::ceil(lines * linePx + 2 * document()->documentMargin()));
}

void GrowingTextEdit::adjustHeight() {
    const int viewportWidth = viewport()->width();
    // Setting the width lays the whole text out again, even when it is the same.
    if (viewportWidth > 0 && document()->textWidth() != viewportWidth)
        document()->setTextWidth(viewportWidth);
    // Remembered for resizeEvent: the setFixedHeight below resizes the area, and an unchanged
    // width then ends there instead of measuring again.
    m_layoutWidth = viewportWidth;
    const int contentHeight = static_cast<int>(std::ceil(document()->size().height()));
    const QMargins margins = contentsMargins();
    const QMargins viewMargins = viewportMargins();
    const int frame = margins.top() + margins.bottom() + viewMargins.top() + viewMargins.bottom();
    // The frame is added to the two text heights but not to m_minHeight, which is the height of
    // the whole widget.
    const int heightPx =
        std::max({m_minHeight, linesHeight(m_minLines) + frame, contentHeight + frame});
    if (heightPx != height())
        setFixedHeight(heightPx);
    // Following the cursor may have scrolled the view before the area grew; all the text fits now,
    // so it goes back to the top.
    verticalScrollBar()->setValue(0);
}

void GrowingTextEdit::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (!document()->isEmpty() || m_hint.isEmpty())
        return;
    QPainter painter(viewport());
    QFont police = font();
    police.setItalic(true);
    painter.setFont(police);
    painter.setPen(m_hintColor);
    const qreal margin = document()->documentMargin();
    // Inset by the document margin, so that the hint starts where typed text would.
    const QRectF area = QRectF(viewport()->rect()).adjusted(margin, margin, -margin, -margin);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_hint);
}

void GrowingTextEdit::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    // A context menu of the area takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT focusLost();
}

void GrowingTextEdit::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // A new width wraps the lines differently.
    if (viewport()->width() != m_layoutWidth)
        adjustHeight();
}

void GrowingTextEdit::showEvent(QShowEvent* event) {
    QTextEdit::showEvent(event);
    // Emptied before the call, and the area is visible by now, so replaceText lays the text out
    // instead of storing it again.
    if (m_pendingText)
        replaceText(*std::exchange(m_pendingText, std::nullopt));
    adjustHeight();
}

void GrowingTextEdit::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        adjustHeight();
}

qsizetype GrowingTextEdit::room() const {
    const QTextCursor cursor = textCursor();
    // The document counts one more character than its text: the final paragraph's end.
    const qsizetype length = document()->characterCount() - 1;
    // The selection counts as free because the input replaces it: a limit of 500 with 480
    // characters, 30 of them selected, leaves 50. Negative when replaceText gave a text over the
    // limit.
    return m_maxLength - (length - (cursor.selectionEnd() - cursor.selectionStart()));
}

void GrowingTextEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Enter arrives as a carriage return and counts as a character. Backspace and other control
    // characters pass, as do Ctrl shortcuts, so a full area can still be edited.
    const bool inserts = !text.isEmpty() && (text.front().isPrint() || text.front() == u'\r') &&
                         !(event->modifiers() & Qt::ControlModifier);
    if (m_maxLength > 0 && inserts && !isReadOnly() && text.size() > room()) {
        // Accepted so that the refused key does not go on to the parent widget.
        event->accept();
        Q_EMIT inputRefused();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void GrowingTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    // The commit replaces this many characters around the cursor.
    const qsizetype left = room() + event->replacementLength();
    // Only committed text is measured, not the text still being composed. With room for 2 and 1
    // character replaced, a commit of 3 passes whole.
    if (m_maxLength <= 0 || isReadOnly() || commit.size() <= left) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    // The commit string is cut in a new event that keeps the composition text, its attributes and
    // the replaced range.
    QInputMethodEvent fitted(event->preeditString(), event->attributes());
    fitted.setCommitString(commit.left(store::commentaireLimit::fittingLength(commit, left)),
                           event->replacementStart(), event->replacementLength());
    QTextEdit::inputMethodEvent(&fitted);
    Q_EMIT inputRefused();
}

void GrowingTextEdit::insertFromMimeData(const QMimeData* source) {
    if (m_maxLength <= 0 || isReadOnly() || !source->hasText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const qsizetype fits = store::commentaireLimit::fittingLength(text, room());
    if (fits == 0 && !text.isEmpty()) {
        // Nothing of it fits: what is selected stays.
        Q_EMIT inputCut();
        return;
    }
    QTextCursor cursor = textCursor();
    // insertText removes the selection first, which is why room() could count it as free.
    cursor.insertText(fits < text.size() ? text.left(fits) : text);
    // textCursor() gave a copy, so the moved cursor has to be handed back to the area.
    setTextCursor(cursor);
    ensureCursorVisible();
    if (fits < text.size())
        Q_EMIT inputCut();
}

} // namespace ravelune::ui
