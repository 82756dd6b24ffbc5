#pragma once

#include <QLineEdit>

namespace ravelune::ui {

// A one-line field that commits when it loses the focus; Enter only takes the focus away (and
// so commits). It commits even when the text did not change: leaving an empty field is an act
// of its own for some fields.
class CommitLineEdit final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommitLineEdit)

public:
    explicit CommitLineEdit(QWidget* parent = nullptr);

    // Marks the field: "filled" (a stored value, accent colour) or "error" (red), for the
    // style sheet.
    void setMarque(const char* marque, bool on);

    // Replaces the text as one undoable edit, so that Ctrl+Z brings back what was typed.
    void remplacerTexte(const QString& texte);

Q_SIGNALS:
    void committed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace ravelune::ui
