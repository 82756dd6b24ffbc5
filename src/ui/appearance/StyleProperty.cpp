#include "ui/appearance/StyleProperty.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace ravelune::ui {

void repolish(QWidget* widget) {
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
