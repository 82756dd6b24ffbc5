#pragma once

#include <QString>
#include <initializer_list>

namespace ravelune::ui {

class TokenSet;

// The style sheet of the whole window, generated from the tokens: setting it again after a
// change of mode restyles every widget at once. Widgets choose their look through the dynamic
// properties "role" (buttons: "primary", "danger", "secondary"), "tone" (labels: "muted",
// "accent") and "surface" ("card": a bar on the card colour with its bottom border).
QString buildStyleSheet(const TokenSet& tokens);

// A value a sheet adds to the token colours under a name of its own: a fainter tint, a
// selector.
struct SheetValue {
    const char* name;
    QString text;
};

// Every style sheet of the program is written as a template: the sheet with each "@name@"
// filled in one pass, by the value of that name in `values`, else by the colour of the token
// of that name ("@accentBg@" for "--accentBg"). A name that is neither stays as written (Qt then
// drops that rule) and is reported.
QString fillStyleSheet(QLatin1String sheet, const TokenSet& tokens,
                       std::initializer_list<SheetValue> values = {});

// The push-button rules of a sheet template for the buttons of the multicoloured mode: each
// marked button takes its own accent in them, and its frame at rest in its own accent border.
// Added after the sheet itself; empty outside the multicoloured mode.
QString prideButtonRules(QLatin1String sheet, const TokenSet& tokens,
                         std::initializer_list<SheetValue> values = {});

} // namespace ravelune::ui
