/*
 * Fills a modal card with a title and a close button, and sends both the button's click and the
 * layer's Escape signal out as closeRequested, leaving the receiver to act on it.
 */
#include "app/SettingsPlaceholder.h"

#include "ui/workspace/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravelune::app {

namespace {
constexpr ui::ModalLayer::Look kLook{ui::Token::OverlayStrong, 560, 24, 20, 14};
}

SettingsPlaceholder::SettingsPlaceholder(const ui::Appearance& appearance, QWidget* window)
    : ModalLayer(appearance, kLook, window) {
    setObjectName(QStringLiteral("settingsDialog"));
    QLabel* title = ui::makeDialogTitle(card());
    title->setText(QStringLiteral("Paramètres"));
    QPushButton* close = ui::makeDialogButton(QStringLiteral("Fermer"), ui::ButtonRole::Secondary,
                                              QStringLiteral("settingsClose"), card());
    // The stretch before the button takes the spare width, so the button sits at the end of its
    // row.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    cardLayout()->addWidget(title);
    cardLayout()->addLayout(buttons);
    connect(close, &QAbstractButton::clicked, this, &SettingsPlaceholder::closeRequested);
    connect(this, &ModalLayer::escapePressed, this, &SettingsPlaceholder::closeRequested);
}

} // namespace ravelune::app
