/*
 * Puts one question with three buttons and a cross, and turns whichever is used into a single
 * signal. ask() opens the card and remembers where the focus came from; each button, the cross and
 * Escape then lead to answer(), which gives the focus back, closes and emits. The dialog deletes
 * itself after closing, so it serves for one question only. Two overrides keep Tab among the three
 * buttons and make Enter press the focused one.
 */
#include "ui/workspace/ReferenceChoiceDialog.h"

#include "ui/appearance/IconButton.h"
#include "ui/common/DialogParts.h"
#include "ui/workspace/CloseTexts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {
constexpr ModalLayer::Look kLook{Token::OverlayStrong, 420, 24, 20, 14};
constexpr int kCrossSize = 28;
} // namespace

ReferenceChoiceDialog::ReferenceChoiceDialog(const Appearance& appearance,
                                             const StoredReferenceTexts& texts, QWidget* window)
    : ModalLayer(appearance, kLook, window), m_title(makeDialogTitle(card())),
      m_cross(new IconButton(appearance, Glyph::Close, card())),
      m_message(makeDialogMessage(card())),
      m_open(makeDialogButton(texts.open, ButtonRole::Primary, QStringLiteral("referenceOpen"),
                              card())),
      m_carry(makeDialogButton(texts.carry, ButtonRole::Secondary, QStringLiteral("referenceCarry"),
                               card())),
      m_cancel(makeDialogButton(texts.cancel, ButtonRole::Secondary,
                                QStringLiteral("referenceCancel"), card())) {
    setObjectName(QStringLiteral("referenceChoiceDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_title->setText(texts.titre);
    m_message->setText(texts.message);
    m_cross->setObjectName(QStringLiteral("referenceCross"));
    // The cross shows only a glyph, so it borrows the cancel text as its tooltip and its
    // accessible name.
    m_cross->setToolTip(texts.cancel);
    m_cross->setAccessibleName(texts.cancel);
    m_cross->setFixedSize(kCrossSize, kCrossSize);
    // The cross is for the pointer: the keyboard has Escape and the cancel button.
    m_cross->setFocusPolicy(Qt::NoFocus);

    // The title takes the spare width, and the cross stays at the top when the title runs over
    // several lines.
    auto* header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    header->addWidget(m_cross, 0, Qt::AlignTop);
    cardLayout()->addLayout(header);
    cardLayout()->addWidget(m_message);
    cardLayout()->addSpacing(4);
    // Stacked at full width: the two choices are long sentences.
    for (QPushButton* button : {m_open, m_carry, m_cancel})
        cardLayout()->addWidget(button);

    connect(m_open, &QAbstractButton::clicked, this,
            [this] { answer(&ReferenceChoiceDialog::openChosen); });
    connect(m_carry, &QAbstractButton::clicked, this,
            [this] { answer(&ReferenceChoiceDialog::carryChosen); });
    // Escape, the cancel button and the cross share one signal, so a receiver can't tell them
    // apart.
    connect(this, &ModalLayer::escapePressed, this,
            [this] { answer(&ReferenceChoiceDialog::cancelled); });
    connect(m_cancel, &QAbstractButton::clicked, this,
            [this] { answer(&ReferenceChoiceDialog::cancelled); });
    connect(m_cross, &QAbstractButton::clicked, this,
            [this] { answer(&ReferenceChoiceDialog::cancelled); });
}

// The widget is held in a QPointer: if it is destroyed while the question is open, the pointer
// becomes null and answer() skips the focus.
void ReferenceChoiceDialog::ask(QWidget* focusBack) {
    m_focusBack = focusBack;
    open();
    // The focus is set after open(), since a widget that isn't shown can't take it at once.
    m_open->setFocus(Qt::TabFocusReason);
}

void ReferenceChoiceDialog::answer(void (ReferenceChoiceDialog::*signal)()) {
    // A second press while the answer is acted on must not act twice.
    if (std::exchange(m_answered, true))
        return;
    // Before the buttons go: the keys must never stay with a hidden control.
    if (m_focusBack && m_focusBack->isVisible())
        m_focusBack->setFocus(Qt::OtherFocusReason);
    hide();
    close();
    // Sent last, so a receiver that opens a tab or another dialog finds this one hidden and the
    // focus already returned. The deletion asked for by close() waits for the event loop.
    Q_EMIT(this->*signal)();
}

bool ReferenceChoiceDialog::focusNextPrevChild(bool next) {
    // The keys stay in the question: nothing behind it is reached.
    const QList<QPushButton*> order{m_open, m_carry, m_cancel};
    // A focus that is on nothing, or on something other than a push button, casts to null and
    // gives -1: Tab then goes to the first button and Shift+Tab to the last.
    const qsizetype at = order.indexOf(qobject_cast<QPushButton*>(focusWidget()));
    const qsizetype count = order.size();
    // The modulo closes the ring over three buttons: Shift+Tab from the first gives (0 + 2) % 3 =
    // 2, and Tab from the last gives (2 + 1) % 3 = 0.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// A plain push button answers Space by itself but lets Enter through to its parents, so Enter is
// handled here. Other keys go on to the base class.
void ReferenceChoiceDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button && card()->isAncestorOf(button)) {
            button->click();
            return;
        }
    }
    ModalLayer::keyPressEvent(event);
}

} // namespace ravelune::ui
