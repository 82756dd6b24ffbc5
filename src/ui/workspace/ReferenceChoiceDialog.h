#pragma once

#include "ui/common/ModalLayer.h"

#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;

namespace ravelune::ui {

class IconButton;
struct StoredReferenceTexts;

// Asks what to do when a reference typed over the work of a new case belongs to a stored case:
// open the stored case in its own tab, or carry the work into it. Tab and Shift+Tab go round its
// buttons, Enter or Space presses the focused one, Escape and the cross cancel. It tells the
// choice once and goes.
class ReferenceChoiceDialog final : public ModalLayer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReferenceChoiceDialog)

public:
    ReferenceChoiceDialog(const Appearance& appearance, const StoredReferenceTexts& texts,
                          QWidget* window);

    // Shows the question, the focus on its first choice. Once answered, the focus goes back to
    // `focusBack` (when still shown) before the choice is told.
    void ask(QWidget* focusBack);

Q_SIGNALS:
    void openChosen();
    void carryChosen();
    void cancelled();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void answer(void (ReferenceChoiceDialog::*signal)());

    QLabel* m_title;
    IconButton* m_cross;
    QLabel* m_message;
    QPushButton* m_open;
    QPushButton* m_carry;
    QPushButton* m_cancel;
    QPointer<QWidget> m_focusBack;
    bool m_answered = false;
};

} // namespace ravelune::ui
