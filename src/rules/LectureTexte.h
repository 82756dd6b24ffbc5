#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string_view>

// Low-level readers shared by the date, coefficient and number texts. Only ASCII digits count,
// whatever the locale.
namespace ravelune::rules::lecture {

bool estChiffre(QChar c);
bool queDesChiffres(QStringView texte);

// A stored UTF-8 text. A leading byte-order mark stays the character it is (QString::fromUtf8
// drops it): it is not white space, so a stored text reads as the same text typed would.
QString depuisUtf8(std::string_view utf8);

// The text without any Unicode white space, inside or around it.
QString sansEspaces(QStringView texte);

// The text with its first comma turned into a point.
QString premiereVirguleEnPoint(QString texte);

// Integer at the start of the text: optional sign, then ASCII digits; what follows is ignored
// ("1er" reads 1). No digit gives nothing. Very long digit runs saturate instead of overflowing.
std::optional<std::int64_t> entierEnTete(QStringView texte);

// Decimal number at the start of the text: optional sign, digits with an optional point and
// fraction (".5" and "5." included), an optional exponent; what follows is ignored. Nothing
// when no number starts the text or its value is too large for a double; too small gives 0.
std::optional<double> decimalEnTete(QStringView texte);

// At least two digits, with a leading zero below 10 (day and month texts).
QString deuxChiffres(std::int64_t n);

} // namespace ravelune::rules::lecture
