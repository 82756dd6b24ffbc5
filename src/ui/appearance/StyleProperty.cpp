#include "ui/appearance/StyleProperty.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace ravelune::ui {

void repolish(QWidget* widget) {
    // A widget not yet polished reads its properties when it first is (shown or measured).
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

bool setStyleProperty(QWidget* widget, const char* name, const QVariant& value) {
    if (widget->property(name) == value)
        return false;
    widget->setProperty(name, value);
    repolish(widget);
    return true;
}

} // namespace ravelune::ui
