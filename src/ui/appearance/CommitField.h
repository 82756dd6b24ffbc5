#pragma once

#include <QLineEdit>

namespace ravelune::ui {

// A one-line field that commits when it loses the focus; Enter only takes the focus away (and
// so commits). It commits even when the text did not change: leaving an empty field is an act
// of its own for some fields.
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

    // Replaces the text as one undoable edit, so that Ctrl+Z brings back what was typed.
    void replaceText(const QString& value);

Q_SIGNALS:
    void committed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace ravelune::ui
