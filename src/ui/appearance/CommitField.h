#pragma once

#include <QLineEdit>

namespace ravelune::ui {

// A one-line field that commits when it loses the focus; Enter only takes the focus away (and
// so commits). It commits even when the text did not change: leaving an empty field is an act
// of its own for some fields. Once left, or given a value while the broker is elsewhere, it
// shows the start of its text.
//
// Whatever is typed, pasted or dropped becomes one clean line (FormatsFR::cleanLine), upper-cased
// when asked, and is cut to the field's length in whole characters as the broker sees them
// (QLineEdit::setMaxLength counts UTF-16 units and would cut an emoji or an accent in half: do not
// use it). When these changes alter the text's length the cursor stays after the text it
// followed.
class CommitField : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommitField)

public:
    // The marks style sheets select on: a stored value (accent colour), an unreadable one (red).
    static constexpr char kFilled[] = "filled";
    static constexpr char kError[] = "error";

    explicit CommitField(QWidget* parent = nullptr);

    // Sets or clears one of the marks.
    void setMark(const char* mark, bool on);

    // At most `count` user-perceived characters (grapheme clusters); 0 for no limit.
    void setMaxCharacters(int count);
    int maxCharacters() const;
    // Shown and committed in capitals (the placeholder keeps its case).
    void setUpperCase(bool upper);

    // Replaces the text as one undoable edit, so that Ctrl+Z brings back what was typed.
    void replaceText(const QString& value);

Q_SIGNALS:
    void committed();
    // The broker changed the text (typing, pasting, undo); not sent by replaceText.
    void typed(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Input;
    Input* m_input;
    bool m_replacing = false;
};

} // namespace ravelune::ui
