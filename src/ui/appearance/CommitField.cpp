#include "ui/appearance/CommitField.h"

#include "ui/appearance/StyleProperty.h"

#include <QKeyEvent>

namespace ravelune::ui {

CommitField::CommitField(QWidget* parent) : QLineEdit(parent) {
    // References, dates and short codes: no predictions, no automatic capitals.
    setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

void CommitField::setMark(const char* mark, bool on) {
    // An unset mark reads as off: setting it off is no change.
    if (property(mark).toBool() != on)
        setStyleProperty(this, mark, on);
}

void CommitField::replaceText(const QString& value) {
    if (value == text())
        return;
    selectAll();
    insert(value);
    // A value put back is read from its start.
    setCursorPosition(0);
}

void CommitField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        clearFocus();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CommitField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu of the field takes the focus only for a moment: the edit goes on.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT committed();
}

} // namespace ravelune::ui
