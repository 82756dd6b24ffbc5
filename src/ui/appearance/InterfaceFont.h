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
// The built-in font, one static file per weight from 200 to 800 (cut from the variable font at
// build time: Qt would draw every weight of the variable file alike).
inline constexpr char kJakartaFontResourcePattern[] = ":/fonts/plus-jakarta-sans-%1.ttf";
inline constexpr int kJakartaWeights[] = {200, 300, 400, 500, 600, 700, 800};
// Base size of the interface's text, in pixels.
inline constexpr int kBaseTextPixels = 15;

bool isKnownFontKey(const QString& key);

// Registers every weight of the built-in font the first time and gives its family, or an empty
// text when its regular weight could not be loaded (the interface then keeps the system font).
QString registeredJakartaFamily();

// The interface font for a key: the system font, or the built-in one in front of it.
QFont interfaceFont(const QString& key);

} // namespace ravelune::ui
