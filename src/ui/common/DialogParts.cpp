/*
 * Builds the buttons and labels of dialogs, giving each an object name, and buttons also a role
 * property, for style sheet rules to select on.
 */
#include "ui/common/DialogParts.h"

#include "ui/appearance/StyleProperty.h"

#include <QLabel>

namespace ravelune::ui {

namespace {

const char* roleName(ButtonRole role) {
    switch (role) {
    case ButtonRole::Primary:
        return "primary";
    case ButtonRole::Danger:
        return "danger";
    case ButtonRole::Secondary:
        break;
    }
    // Secondary leaves the switch and ends here, as would a value outside the enum.
    return "secondary";
}

} // namespace

void setButtonRole(QPushButton* button, ButtonRole role) {
    setStyleProperty(button, "role", QString::fromLatin1(roleName(role)));
}

QPushButton* makeDialogButton(const QString& text, ButtonRole role, const QString& objectName,
                              QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter could then
    // click it.
    button->setAutoDefault(false);
    setButtonRole(button, role);
    return button;
}

QLabel* makeDialogTitle(QWidget* parent) {
    auto* title = new QLabel(parent);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setWordWrap(true);
    return title;
}

QLabel* makeDialogMessage(QWidget* parent) {
    auto* message = new QLabel(parent);
    message->setObjectName(QStringLiteral("dialogMessage"));
    message->setWordWrap(true);
    // Qt would otherwise guess whether the text is rich; markup in a message shows as typed.
    message->setTextFormat(Qt::PlainText);
    return message;
}

} // namespace ravelune::ui
