#pragma once

#include <QString>
#include <Qt>
#include <optional>

namespace ravelune::ui {

// The calculator key a key press stands for: digits, "." and "," for the point, + - * / for
// the operators, Enter and "=" for "=", Backspace for "⌫", Delete and a lower-case "c" for "C".
// None for any other key, and for any key held with Ctrl, Alt or Meta (the window's shortcuts).
std::optional<QString> calcKeyFor(int key, Qt::KeyboardModifiers modifiers, const QString& text);

} // namespace ravelune::ui
