#pragma once

#include <QTextEdit>
#include <optional>

namespace ravelune::ui {

// A plain-text area as tall as its content (never less than its minimum), so it never shows a
// scroll bar, with an italic placeholder and a proportional line height. With a maximum length,
// what is typed, pasted or dropped is cut to the room left before it reaches the document: a
// huge paste costs what the room costs.
class GrowingTextEdit final : public QTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GrowingTextEdit)

public:
    // `minLines` lines high at least, and never less than `minHeight` pixels.
    GrowingTextEdit(int minLines, int minHeight, QWidget* parent = nullptr);

    // Replaces the whole text without it counting as typing (no `textChanged`). A hidden area
    // takes it when it is shown: only then has it the width to lay it out at.
    void replaceText(const QString& text);
    void setHint(const QString& text) { m_hint = text; }
    QString hint() const { return m_hint; }
    void setHintColor(const QColor& color);
    // Line height in percent of the font's (150: one and a half).
    void setLineHeight(int percent);
    // Fits the height to the content now.
    void adjustHeight();
    // At most `length` characters (QString units) from the broker; 0 for no limit. Text given
    // by replaceText is not cut.
    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

Q_SIGNALS:
    void focusLost();
    // A paste or a drop was cut to the room left.
    void inputCut();
    // A key was refused: there was no room left for it.
    void inputRefused();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void applyLineHeight();
    // How many characters the broker may still add in place of the selection.
    qsizetype room() const;
    int linesHeight(int lines) const;

    int m_minLines;
    int m_minHeight;
    int m_lineHeight = 100;
    int m_layoutWidth = -1;
    int m_maxLength = 0;
    QString m_hint;
    QColor m_hintColor;
    std::optional<QString> m_pendingText; // given while hidden
};

} // namespace ravelune::ui
