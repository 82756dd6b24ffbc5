#pragma once

class QVariant;
class QWidget;

namespace ravelune::ui {

// Polishes the widget again: style sheets read dynamic properties only when a widget is
// polished, so a widget whose property changed keeps its old look until then.
void repolish(QWidget* widget);

// Sets a dynamic property that style sheets select on and repolishes the widget, only when the
// value changed. Returns whether it did.
bool setStyleProperty(QWidget* widget, const char* name, const QVariant& value);

} // namespace ravelune::ui
