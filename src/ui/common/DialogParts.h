#pragma once

#include <QPushButton>
#include <QString>

class QLabel;
class QWidget;

namespace ravelune::ui {

// The pieces the dialogs of the screen are made of, styled by the generated style sheet.
enum class ButtonRole { Primary, Danger, Secondary };

QPushButton* makeDialogButton(const QString& text, ButtonRole role, const QString& objectName,
                              QWidget* parent);
void setButtonRole(QPushButton* button, ButtonRole role);
QLabel* makeDialogTitle(QWidget* parent);
QLabel* makeDialogMessage(QWidget* parent);

} // namespace ravelune::ui
