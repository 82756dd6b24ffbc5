#pragma once

#include <QColor>
#include <QLine>
#include <QLineEdit>
#include <QRect>

class QPainter;

namespace ravelune::ui {

// A one-line field that commits when it loses the focus; Enter only takes the focus away (and
// so commits). It commits even when the text did not change: leaving an empty field is an act
// of its own for some fields. Once left, or given a value while the broker is elsewhere, it
// shows the start of its text.
//
// Whatever is typed, pasted or dropped becomes one clean line (FormatsFR::cleanLine), upper-cased
// when asked, and is cut to the field's length in whole characters as the broker sees them
// (QLineEdit::setMaxLength counts UTF-16 units and would cut an emoji or an accent in half: it
// is only set far above the length, so that a huge paste is cut before the field copies it, key
// by key, into its undo history). When these changes alter the text's length the cursor stays
// after the text it followed.
class CommitField : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommitField)
    // The colour of the draft's underline; style sheets give it ("qproperty-draftColour").
    Q_PROPERTY(QColor draftColour READ draftColour WRITE setDraftColour)

public:
    // The marks style sheets select on: a stored value (accent colour), an unreadable one (red),
    // a draft not committed yet.
    static constexpr char kFilled[] = "filled";
    static constexpr char kError[] = "error";
    static constexpr char kDraft[] = "draft";
    static constexpr char kDraftTip[] = "Saisie non validée : quittez le champ pour l'enregistrer";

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

    // The text shown is a draft kept from an earlier run, not committed yet: a dashed underline
    // and a tooltip say so until the field commits it (leaving the field takes the mark away).
    void setDraft(bool draft);
    bool isDraft() const { return m_draft; }
    QColor draftColour() const { return m_draftColour; }
    void setDraftColour(const QColor& colour);

Q_SIGNALS:
    void committed();
    // The broker changed the text (typing, pasting, undo); not sent by replaceText.
    void typed(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Input;
    Input* m_input;
    bool m_replacing = false;
    bool m_draft = false;
    QColor m_draftColour;
    QString m_tipBeforeDraft;
};

// Where a field of `field` geometry draws its draft's underline: a dashed line just inside its
// bottom edge. A row that draws its cells in place of their fields draws it there too.
QLine draftUnderline(const QRect& field);
void drawDraftUnderline(QPainter& painter, const QRect& field, const QColor& colour);

} // namespace ravelune::ui
