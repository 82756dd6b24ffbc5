#pragma once

#include "rules/DateCivile.h"

#include <QString>
#include <QStringView>
#include <string_view>

// French date texts and the normalisers of typed fields. None of these functions throws: a text
// that cannot be read gives no date, and a normaliser gives a text of the wrong shape back
// unchanged, so what the broker typed is what gets stored.
namespace ravelune::rules::FormatsFR {

// Reads "JJ/MM/AAAA" and the shapes brokers type: 1/2/24, 01-02-2024, 01.02.2024 (separators
// may be mixed), 010224, 01022024, with any Unicode white space anywhere. Two-digit years are
// 20xx. The year must lie in 1900-2100 and the day must exist. An empty or null text, an ISO
// text (2024-02-01) or any other shape gives no date.
DateOpt parseDateFR(QStringView texte);
// Same, for UTF-8 texts held in case data.
DateOpt parseDateFR(std::string_view utf8);

// "JJ/MM/AAAA"; "" for no date.
QString formatDateFR(const DateOpt& date);

// "JJ/MM/AA" (last two digits of the year).
QString formatDateShort(const DateCivile& date);

// A number written with exactly two decimals and a point ("0.85", "-0.05"), rounded to the
// nearest hundredth of the exact binary value, ties away from zero (0.125 -> "0.13",
// 0.855 -> "0.85"). A value that is not finite gives "".
QString deuxDecimales(double valeur);

// Coefficient: "0,85" -> "0.85", "85" -> "0.85" (a number without a point is a percentage),
// "1," -> "1.00", "" -> "". A text that does not start with a number comes back unchanged.
QString normalizeCRM(const QString& texte);

// Plate: "ab 123 cd", "ab-123-CD" -> "AB-123-CD". Any other shape comes back unchanged.
QString normalizePlaque(const QString& texte);

// Bonus-malus phrasings of insurance records: "50% depuis 3 ans" -> "0.47",
// "50% depuis moins de 2 ans" -> "0.50", "95%" -> "0.95", "CRM 0,76" -> "0.76".
// Empty or null -> ""; unreadable -> unchanged.
// No field calls it yet: it is kept, with its table and its fuzz target, as the reading of the
// coefficient phrasings of insurers' statements. A malus phrasing ("malus de 25 %") still reads
// as its bare percentage (0.25), not as the coefficient it names (1.25); the statement reader
// settles that when it adopts this function.
QString parseBonusMalus(const QString& texte);

// The text of a one-line field: every line break (CR LF, LF, CR, VT, FF, NEL, U+2028, U+2029)
// becomes a space, and the other control and invisible format characters (Unicode Cc and Cf:
// tab, U+0001, zero-width space, byte-order mark, direction marks...) are dropped.
QString cleanLine(const QString& texte);

// Anniversary "JJ/MM": "0109", "010924", "1/9", "1-9", "01.09.2024" -> "01/09". The day is not
// checked against the month's length (31/04 stays). Empty -> ""; other shapes unchanged.
QString normalizeEcheance(const QString& texte);

} // namespace ravelune::rules::FormatsFR
