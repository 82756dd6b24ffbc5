#pragma once

#include <QFont>
#include <QString>
#include <span>

namespace ravelune::ui {

// A font the interface may use, by its stored key.
struct FontChoice {
    const char* key;
    const char* name;
    const char* note;
};

inline constexpr char kSystemFontKey[] = "systeme";
inline constexpr char kJakartaFontKey[] = "jakarta";
// Resource path of the built-in variable font (weights 200 to 800).
inline constexpr char kJakartaFontResource[] = ":/fonts/plus-jakarta-sans-var.woff2";
// Base size of the interface's text, in pixels.
inline constexpr int kBaseTextPixels = 15;

std::span<const FontChoice> fontChoices();
bool isKnownFontKey(const QString& key);

// Registers the built-in font the first time and gives its family, or an empty text when the
// font could not be loaded (the interface then keeps the system font).
QString registeredJakartaFamily();

// The interface font for a key: the system font, or the built-in one in front of it.
QFont interfaceFont(const QString& key);

} // namespace ravelune::ui
