#pragma once

#include "rules/Json.h"

#include <QStringView>
#include <optional>
#include <string_view>

namespace ravelune::rules {

// Reads the number at the start of a typed text: the first comma becomes a point, surrounding
// white space is ignored, then an optional sign, digits with an optional point and fraction, an
// optional exponent; whatever follows is ignored ("0,85" -> 0.85, "0.95 (bonus)" -> 0.95).
// Empty, null, "abc", or a value too large for a double give no number.
std::optional<double> lireNombre(QStringView texte);
std::optional<double> lireNombre(std::string_view utf8);

// For values of case data: a text is read as above, a finite JSON number is taken as is, and
// anything else (absent, null, boolean, object) gives no number.
std::optional<double> lireNombreJson(const Json& valeur);

} // namespace ravelune::rules
