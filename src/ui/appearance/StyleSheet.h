#pragma once

#include <QString>

namespace ravelune::ui {

class TokenSet;

// The style sheet of the whole window, generated from the tokens: setting it again after a
// change of mode restyles every widget at once. Widgets choose their look through the dynamic
// properties "role" (buttons: "primary", "danger", "secondary"), "tone" (labels: "muted",
// "accent") and "surface" ("card": a bar on the card colour with its bottom border).
QString buildStyleSheet(const TokenSet& tokens);

} // namespace ravelune::ui
