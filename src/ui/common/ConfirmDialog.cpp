/*
 * Keeps one reusable modal card in step with ConfirmStore. The buttons and Escape only pass an
 * answer to the store; showing and hiding are decided in refresh, from the store's state, each
 * time it signals a change.
 */
#include "ui/common/ConfirmDialog.h"

#include "ui/appearance/IconButton.h"
#include "ui/common/ConfirmStore.h"
#include "ui/common/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::ui {

namespace {
constexpr ModalLayer::Look kLook{Token::OverlayStrong, 400, 24, 20, 14};
}

ConfirmDialog::ConfirmDialog(const Appearance& appearance, ConfirmStore& store, QWidget* window)
    : ModalLayer(appearance, kLook, window), m_store(store), m_title(makeDialogTitle(card())),
      m_cross(new IconButton(appearance, Glyph::Close, card())),
      m_message(makeDialogMessage(card())),
      m_cancel(
          makeDialogButton({}, ButtonRole::Secondary, QStringLiteral("confirmCancel"), card())),
      m_confirm(
          makeDialogButton({}, ButtonRole::Primary, QStringLiteral("confirmAccept"), card())) {
    setObjectName(QStringLiteral("confirmDialog"));
    m_cross->setObjectName(QStringLiteral("confirmCross"));
    m_cross->setToolTip(QStringLiteral("Annuler"));
    m_cross->setAccessibleName(QStringLiteral("Annuler"));
    m_cross->setFixedSize(28, 28);

    auto* header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    header->addWidget(m_cross, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    cardLayout()->addLayout(header);
    cardLayout()->addWidget(m_message);
    cardLayout()->addLayout(buttons);

    // With the store as context object, these connections end when it is destroyed, so no lambda
    // reaches a dead m_store.
    connect(m_cross, &QAbstractButton::clicked, &store, [this] { m_store.repondre(false); });
    connect(m_cancel, &QAbstractButton::clicked, &store, [this] { m_store.repondre(false); });
    connect(m_confirm, &QAbstractButton::clicked, &store, [this] { m_store.repondre(true); });
    connect(this, &ModalLayer::escapePressed, &store, [this] { m_store.repondre(false); });
    connect(&store, &ConfirmStore::changed, this, &ConfirmDialog::refresh);
    // The signal reports later changes only; this call picks up a question already open.
    refresh();
}

void ConfirmDialog::refresh() {
    if (!m_store.ouvert()) {
        hide();
        return;
    }
    const ConfirmOptions& opts = m_store.opts();
    m_title->setText(opts.titre);
    m_message->setText(opts.message);
    m_cancel->setText(opts.annuler);
    m_confirm->setText(opts.confirmer);
    // An empty confirm text leaves a plain notice that can only be dismissed.
    m_confirm->setVisible(!opts.confirmer.isEmpty());
    // The button is reused, so its role is set both ways: a normal question after a destructive
    // one must lose the red.
    setButtonRole(m_confirm, opts.danger ? ButtonRole::Danger : ButtonRole::Primary);
    // Opened last, once the texts and the role are those of the current question.
    open();
}

} // namespace ravelune::ui
